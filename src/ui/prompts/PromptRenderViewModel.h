#pragma once

#include "ui/prompts/PromptRenderContent.h"
// moc cannot read the store's headers (they bring in <concepts>).
#ifndef Q_MOC_RUN
#include "ui/bridge/StoreSubscription.h"
#endif

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// The render sheet over the store's prompt being used: the target client,
// the value of each variable (seeded from the clipboard when the sheet
// opens and when the target changes), the filled-in text and its copy.
// It follows the store while open: what it shows and what it copies are
// always the store's current prompt.
class PromptRenderViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Setting it starts the sheet: the default target, values seeded.
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString promptName READ promptName NOTIFY storeChanged)
    Q_PROPERTY(QStringList clientOptions READ clientOptions NOTIFY storeChanged)
    Q_PROPERTY(QString selectedClient READ selectedClient WRITE setSelectedClient NOTIFY selectedClientChanged)
    // [{name, title: "{name}", value, tall}] for the variables of the
    // target's text, in order. Told when the variables or their seeded
    // values change, not for each typed value, so editors keep their focus.
    Q_PROPERTY(QVariantList variables READ variables NOTIFY variablesChanged)
    Q_PROPERTY(QString renderedPrompt READ renderedPrompt NOTIFY valuesChanged)
    Q_PROPERTY(bool canCopy READ canCopy NOTIFY valuesChanged)

public:
    explicit PromptRenderViewModel(QObject* parent = nullptr);

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);
    QString promptName() const;
    QStringList clientOptions() const;
    QString selectedClient() const { return QString::fromStdString(selectedClient_); }
    void setSelectedClient(const QString& client);
    QVariantList variables() const;
    QString renderedPrompt() const;
    bool canCopy() const;

    Q_INVOKABLE void setValue(const QString& name, const QString& value);
    Q_INVOKABLE void fillFromClipboard();
    // Copies the filled-in text through the store, then closes the sheet,
    // whatever the copy's outcome.
    Q_INVOKABLE void copy();
    Q_INVOKABLE void cancel();

signals:
    void storeChanged();
    void selectedClientChanged();
    void variablesChanged();
    void valuesChanged();

private:
    std::optional<ManagedPrompt> prompt() const;
    std::string activeBody() const;
    void seed(bool force);
    void close();

    // Everything the sheet shows again, after the store changed it.
    void storeMoved();

    QPointer<StoreBridge> store_;
    StoreSubscription subscription_;
    std::string selectedClient_{PromptRenderContent::defaultTarget};
    PromptRenderContent::VariableValues values_;
};

} // namespace velmo
