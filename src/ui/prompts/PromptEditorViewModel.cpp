/*
 * Holds the prompt editor's form in memory and lets the interface read it as one map and change it
 * by field name. Setting the store fills the form from the store's editing prompt; setField and
 * setClientSelected then change it, and formChanged tells readers to fetch the map again. The
 * typed values reach the store when save builds a prompt from them. Without a store, save and
 * cancel do nothing.
 */
#include "ui/prompts/PromptEditorViewModel.h"

#include "ui/bridge/BridgeLookup.h"
#include "ui/bridge/StoreBridge.h"

namespace velmo {
namespace {

using PromptEditorContent::PromptEditorForm;

struct TextField {
    const char* name;
    std::string PromptEditorForm::*member;
};
struct FlagField {
    const char* name;
    bool PromptEditorForm::*member;
};

// The names are both the keys of form() and the names setField accepts, so one row here makes a
// text readable and writable. selectedClients is in neither table: it is a set, and is changed
// through setClientSelected.
constexpr TextField textFields[] = {
    {"name", &PromptEditorForm::name},
    {"summary", &PromptEditorForm::summary},
    {"scope", &PromptEditorForm::scope},
    {"tagsText", &PromptEditorForm::tagsText},
    {"body", &PromptEditorForm::body},
    {"codexVariant", &PromptEditorForm::codexVariant},
    {"claudeVariant", &PromptEditorForm::claudeVariant},
    {"chatGPTVariant", &PromptEditorForm::chatGPTVariant},
    {"cursorVariant", &PromptEditorForm::cursorVariant},
};
constexpr FlagField flagFields[] = {
    {"favorite", &PromptEditorForm::favorite},
    {"enabled", &PromptEditorForm::enabled},
    {"availableToAll", &PromptEditorForm::availableToAll},
    {"variantsExpanded", &PromptEditorForm::variantsExpanded},
};

std::vector<std::string> clientNames(const std::vector<AgentClient>& clients) {
    std::vector<std::string> names;
    for (const AgentClient& client : clients) names.push_back(client.name);
    return names;
}

} // namespace

void PromptEditorViewModel::setStore(StoreBridge* store) {
    // Setting the same store again keeps what the user has typed, since the form is refilled past
    // this point.
    if (store_ == store) return;
    store_ = store;
    form_ = PromptEditorContent::populate(store_ ? store_->appStore().editingPrompt() : std::nullopt);
    emit storeChanged();
    emit formChanged();
}

QVariantMap PromptEditorViewModel::form() const {
    QVariantMap map;
    for (const TextField& field : textFields)
        map.insert(QLatin1String(field.name), QString::fromStdString(form_.*field.member));
    for (const FlagField& field : flagFields) map.insert(QLatin1String(field.name), form_.*field.member);
    map.insert(QStringLiteral("selectedClients"),
               BridgeLookup::qtTexts({form_.selectedClients.begin(), form_.selectedClients.end()}));
    return map;
}

bool PromptEditorViewModel::editing() const { return store_ && store_->appStore().editingPrompt().has_value(); }

QStringList PromptEditorViewModel::clientOptions() const {
    if (!store_) return {};
    return BridgeLookup::qtTexts(PromptEditorContent::clientOptions(clientNames(store_->appStore().clients())));
}

QStringList PromptEditorViewModel::scopeOptions() { return BridgeLookup::qtTexts(PromptEditorContent::scopeOptions()); }

// Looks the name up among the texts, then among the flags; an unknown name changes nothing and
// emits nothing. An equal value returns early, so a control that writes back the value it was just
// given does not set off another formChanged.
void PromptEditorViewModel::setField(const QString& name, const QVariant& value) {
    for (const TextField& field : textFields) {
        if (name != QLatin1String(field.name)) continue;
        const std::string text = value.toString().toStdString();
        if (form_.*field.member == text) return;
        form_.*field.member = text;
        emit formChanged();
        return;
    }
    for (const FlagField& field : flagFields) {
        if (name != QLatin1String(field.name)) continue;
        if (form_.*field.member == value.toBool()) return;
        form_.*field.member = value.toBool();
        emit formChanged();
        return;
    }
}

void PromptEditorViewModel::setClientSelected(const QString& clientName, bool selected) {
    const std::string name = clientName.toStdString();
    // insert tells whether the name was new and erase how many it removed, so selecting a client
    // twice or dropping an absent one emits nothing.
    const bool changed = selected ? form_.selectedClients.insert(name).second : form_.selectedClients.erase(name) > 0;
    if (changed) emit formChanged();
}

void PromptEditorViewModel::save() {
    if (!store_ || !canSave()) return;
    AppStore& target = store_->appStore();
    // The prompt being edited is read from the store now, not remembered from when the form was
    // filled, so makePrompt works from the store's current record.
    target.savePrompt(PromptEditorContent::makePrompt(form_, target.editingPrompt(), target.environment().runtime.wallNow()));
}

void PromptEditorViewModel::cancel() {
    if (!store_) return;
    AppStore& target = store_->appStore();
    target.setEditingPrompt(std::nullopt);
    target.setShowPromptEditor(false);
}

} // namespace velmo
