#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// A client instruction file as its row and its review sheet show it.
class InstructionTargetViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit InstructionTargetViewModel(QObject* parent = nullptr) : QObject(parent) {}

    // A client file's row by its status text: {statusWord, tone: "healthy" |
    // "warning" | "secondary" | "offline", tileActive, actions: "menu" |
    // "primaryAndMenu" | "none", primaryTitle}.
    Q_INVOKABLE static QVariantMap targetPresentation(const QString& status);
    // The review sheet of the target under review: {title, changeLabel,
    // currentText, proposedText, footnote, writeTitle}; empty without one.
    Q_INVOKABLE static QVariantMap review(velmo::StoreBridge* store);
    // Puts the client's file under review, which opens the review sheet.
    Q_INVOKABLE static void openReview(velmo::StoreBridge* store, const QString& clientName);
};

} // namespace velmo
