#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// The support request sheet: the request kinds (SupportRequest cases), the
// texts of each, and the mail draft handed to the desktop's mail program.
class SupportRequestViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The SupportRequest cases in the segmented control's order.
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)

public:
    explicit SupportRequestViewModel(QObject* parent = nullptr) : QObject(parent) {}

    static QVariantList categories();

    Q_INVOKABLE static QString title(int category);
    Q_INVOKABLE static QString detailsPlaceholder(int category);
    Q_INVOKABLE static bool canCompose(const QString& summary);
    // Hands the draft to the user's mail program. Once the desktop has
    // answered, calls `receiver`'s composeFinished(failure): an empty text
    // when a program took the draft, else the message the sheet shows. A
    // receiver that is gone by then is not called.
    Q_INVOKABLE static void compose(velmo::StoreBridge* store, int category, const QString& summary,
                                    const QString& details, bool includeSystemDetails, QObject* receiver);
};

} // namespace velmo
