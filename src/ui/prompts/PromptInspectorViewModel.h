#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// Everything the prompt inspector shows of one prompt, as texts.
class PromptInspectorViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PromptInspectorViewModel(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static QStringList groupTitles();
    Q_INVOKABLE static QStringList initiallyExpandedGroups();
    // For the prompt (a record map, as Store.selectedPrompt gives it):
    // {summary, hint, offersFill, variables, availability, usage: [{label,
    // value}], versions: [{label, date, note}]}; empty for none.
    Q_INVOKABLE static QVariantMap details(velmo::StoreBridge* store, const QVariant& prompt);
};

} // namespace velmo
