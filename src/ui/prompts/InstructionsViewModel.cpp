/*
 * Keeps the text being edited apart from the store's document until save() hands it over. Since
 * the derived flags depend on both, draftChanged is raised when either side changes.
 */
#include "ui/prompts/InstructionsViewModel.h"

#include "ui/bridge/StoreBridge.h"
#include "ui/prompts/InstructionsContent.h"

namespace velmo {
namespace {

namespace Content = InstructionsContent;

} // namespace

void InstructionsViewModel::setStore(StoreBridge* store) {
    if (store_ == store) return;
    disconnect(following_);
    store_ = store;
    if (store_) {
        draft_ = canonical().value_or("");
        // Connected before the refresh below, so a change that the refresh brings about reaches
        // followStore.
        following_ = connect(store_, &StoreBridge::canonicalInstructionsChanged, this, &InstructionsViewModel::followStore);
        store_->appStore().refreshInstructions();
    }
    emit storeChanged();
    emit draftChanged();
}

std::optional<std::string> InstructionsViewModel::canonical() const {
    return store_ ? store_->appStore().canonicalInstructions() : std::nullopt;
}

void InstructionsViewModel::followStore() {
    draft_ = Content::draftAfterStoreChange(draft_, canonical());
    // Emitted even if the draft stays the same, because hasUnsavedChanges and hasCanonical also
    // depend on the stored text.
    emit draftChanged();
}

void InstructionsViewModel::setDraft(const QString& draft) {
    const std::string text = draft.toStdString();
    // Stops a two-way binding from bouncing an equal text back and forth.
    if (text == draft_) return;
    draft_ = text;
    emit draftChanged();
}

bool InstructionsViewModel::hasUnsavedChanges() const { return Content::hasUnsavedChanges(draft_, canonical()); }

bool InstructionsViewModel::hasCanonical() const { return Content::hasCanonical(canonical()); }

bool InstructionsViewModel::showsStarterOffer() const { return Content::showsStarterOffer(draft_, canonical()); }

void InstructionsViewModel::useStarterTemplate() { setDraft(QString::fromUtf8(Content::starterTemplate())); }

void InstructionsViewModel::save() {
    if (store_) store_->appStore().saveCanonicalInstructions(draft_);
}

} // namespace velmo
