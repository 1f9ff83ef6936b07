/*
 * Runs the render sheet by joining the store's prompt, the chosen target and a map of values into
 * the text to copy. That text is worked out afresh at each read, so a change to any of the three
 * has to be followed by valuesChanged. A new store, a new target and a change in the store each
 * lead to seed(false) before the signals, so handlers read values that are already seeded.
 */
#include "ui/prompts/PromptRenderViewModel.h"

#include "ui/bridge/BridgeLookup.h"
#include "ui/bridge/StoreBridge.h"

namespace velmo {
namespace {

namespace Content = PromptRenderContent;

std::vector<std::string> clientNames(const std::vector<AgentClient>& clients) {
    std::vector<std::string> names;
    for (const AgentClient& client : clients) names.push_back(client.name);
    return names;
}

} // namespace

// The callback ignores which of the two fields moved: storeMoved refreshes everything for either.
PromptRenderViewModel::PromptRenderViewModel(QObject* parent)
    : QObject(parent),
      subscription_({AppStore::Field::renderingPrompt, AppStore::Field::clients},
                    [this](AppStore::Field) { storeMoved(); }) {}

void PromptRenderViewModel::setStore(StoreBridge* store) {
    if (store_ == store) return;
    store_ = store;
    subscription_.watch(store ? &store->appStore() : nullptr);
    // The target is reset before seeding, because seed takes the variables from the body of the
    // selected target.
    selectedClient_ = std::string(Content::defaultTarget);
    seed(false);
    emit storeChanged();
    emit selectedClientChanged();
    emit variablesChanged();
    emit valuesChanged();
}

// Returns a copy, so the prompt a caller holds does not change under it when the store moves on.
std::optional<ManagedPrompt> PromptRenderViewModel::prompt() const {
    return store_ ? store_->appStore().renderingPrompt() : std::nullopt;
}

std::string PromptRenderViewModel::activeBody() const { return Content::activeBody(prompt(), selectedClient_); }

QString PromptRenderViewModel::promptName() const {
    const auto shown = prompt();
    return shown ? QString::fromStdString(shown->name) : QStringLiteral("Prompt");
}

QStringList PromptRenderViewModel::clientOptions() const {
    const std::vector<std::string> names = store_ ? clientNames(store_->appStore().clients()) : std::vector<std::string>{};
    return BridgeLookup::qtTexts(Content::clientOptions(prompt(), names));
}

void PromptRenderViewModel::setSelectedClient(const QString& client) {
    const std::string chosen = client.toStdString();
    if (chosen == selectedClient_) return;
    selectedClient_ = chosen;
    // values_ is not cleared, so text typed for a variable that both bodies use carries over.
    // Seeding without force writes into empty values alone.
    seed(false);
    emit selectedClientChanged();
    emit variablesChanged();
    emit valuesChanged();
}

QVariantList PromptRenderViewModel::variables() const {
    QVariantList list;
    for (const std::string& name : ManagedPrompt::extractVariableNames(activeBody())) {
        const auto value = values_.find(name);
        list.append(QVariantMap{
            {QStringLiteral("name"), QString::fromStdString(name)},
            {QStringLiteral("title"), QString::fromStdString("{" + name + "}")},
            {QStringLiteral("value"), value == values_.end() ? QString() : QString::fromStdString(value->second)},
            {QStringLiteral("tall"), Content::isClipboardLike(name)},
        });
    }
    return list;
}

QString PromptRenderViewModel::renderedPrompt() const {
    if (!prompt()) return {};
    return QString::fromStdString(Content::render(activeBody(), values_));
}

bool PromptRenderViewModel::canCopy() const { return Content::canCopy(renderedPrompt().toStdString()); }

void PromptRenderViewModel::setValue(const QString& name, const QString& value) {
    // A new name gets an entry here even when the value is empty. Nothing is emitted then, since
    // render treats a missing value and an empty one alike.
    std::string& stored = values_[name.toStdString()];
    if (stored == value.toStdString()) return;
    stored = value.toStdString();
    emit valuesChanged();
}

void PromptRenderViewModel::fillFromClipboard() {
    // Force replaces typed values too. variablesChanged must follow as well, because the list of
    // variables carries the values the editors show.
    seed(true);
    emit variablesChanged();
    emit valuesChanged();
}

void PromptRenderViewModel::seed(bool force) {
    if (!store_) return;
    Content::seed(values_, activeBody(), store_->appStore().pasteboardText(), force);
}

void PromptRenderViewModel::storeMoved() {
    seed(false);
    emit storeChanged();
    emit variablesChanged();
    emit valuesChanged();
}

void PromptRenderViewModel::copy() {
    const auto shown = prompt();
    if (!store_ || !shown) return;
    store_->appStore().copyPromptText(Content::render(activeBody(), values_), *shown,
                                      Content::selectedClientName(selectedClient_), true);
    close();
}

void PromptRenderViewModel::cancel() {
    if (!store_) return;
    store_->appStore().setRenderingPrompt(std::nullopt);
    store_->appStore().setShowPromptRenderer(false);
}

// Needs a store, which copy has checked before it calls this. The sheet is hidden before the
// prompt is cleared, because renderingPrompt is a subscribed field and clearing it can bring on a
// refresh through storeMoved.
void PromptRenderViewModel::close() {
    store_->appStore().setShowPromptRenderer(false);
    store_->appStore().setRenderingPrompt(std::nullopt);
}

} // namespace velmo
