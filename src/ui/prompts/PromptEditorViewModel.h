#pragma once

#include "ui/prompts/PromptEditorContent.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// The prompt editor's form: filled from the prompt being edited when the
// sheet opens (setting `store` fills it), changed field by field, and saved
// as one prompt through the store.
class PromptEditorViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    // The form's fields by name: name, summary, scope, tagsText, body,
    // favorite, enabled, availableToAll, selectedClients, codexVariant,
    // claudeVariant, chatGPTVariant, cursorVariant, variantsExpanded.
    Q_PROPERTY(QVariantMap form READ form NOTIFY formChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY storeChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
    Q_PROPERTY(int variableCount READ variableCount NOTIFY formChanged)
    Q_PROPERTY(int variantCount READ variantCount NOTIFY formChanged)
    Q_PROPERTY(QStringList clientOptions READ clientOptions NOTIFY storeChanged)
    Q_PROPERTY(QStringList scopeOptions READ scopeOptions CONSTANT)

public:
    explicit PromptEditorViewModel(QObject* parent = nullptr) : QObject(parent) {}

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);
    QVariantMap form() const;
    bool editing() const;
    bool canSave() const { return PromptEditorContent::canSave(form_); }
    int variableCount() const { return static_cast<int>(PromptEditorContent::variableCount(form_.body)); }
    int variantCount() const { return static_cast<int>(PromptEditorContent::variantCount(form_)); }
    QStringList clientOptions() const;
    static QStringList scopeOptions();

    Q_INVOKABLE void setField(const QString& name, const QVariant& value);
    Q_INVOKABLE void setClientSelected(const QString& clientName, bool selected);
    // Saves through the store, which closes the sheet when it succeeds.
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

signals:
    void storeChanged();
    void formChanged();

private:
    QPointer<StoreBridge> store_;
    PromptEditorContent::PromptEditorForm form_;
};

} // namespace velmo
