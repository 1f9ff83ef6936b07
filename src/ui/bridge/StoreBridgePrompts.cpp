// The bridge's prompt and instruction operations: the prompts page, the
// prompt editor and render sheets, and the instructions page. Instruction
// targets go by their client's name.
#include "ui/bridge/StoreBridge.h"

#include "ui/bridge/BridgeLookup.h"

namespace velmo {
namespace {

using namespace BridgeLookup;

// The editor's fields over `base`, normalised like a prompt read from the
// library.
ManagedPrompt editedPrompt(ManagedPromptFields base, const QVariantMap& fields) {
    // A key missing from the map leaves the field as `base` had it, while a key that is present
    // replaces it even with an empty value. With {"summary": ""} the summary is cleared and the
    // name, body and tags stay as they were. The editor can therefore send only part of a prompt
    // without wiping the rest.
    const auto textField = [&fields](const char* name, std::string& field) {
        if (fields.contains(QLatin1String(name))) field = text(fields.value(QLatin1String(name)).toString());
    };
    const auto flagField = [&fields](const char* name, bool& field) {
        if (fields.contains(QLatin1String(name))) field = fields.value(QLatin1String(name)).toBool();
    };
    const auto listField = [&fields](const char* name, std::vector<std::string>& field) {
        if (fields.contains(QLatin1String(name))) field = texts(fields.value(QLatin1String(name)).toStringList());
    };
    textField("name", base.name);
    textField("summary", base.summary);
    textField("body", base.body);
    textField("scope", base.scope);
    listField("tags", base.tags);
    listField("availableClients", base.availableClients);
    flagField("favorite", base.favorite);
    flagField("enabled", base.enabled);
    return ManagedPrompt(std::move(base));
}

} // namespace

// The id is looked up when the call arrives, and byID gives null when no prompt has it. A row
// whose prompt has since been deleted then does nothing.
void StoreBridge::beginEditingPrompt(const QString& promptID) {
    if (const ManagedPrompt* prompt = byID(store_.prompts(), promptID)) store_.beginEditingPrompt(*prompt);
}

void StoreBridge::beginUsingPrompt(const QString& promptID) {
    if (const ManagedPrompt* prompt = byID(store_.prompts(), promptID)) store_.beginUsingPrompt(*prompt);
}

void StoreBridge::savePrompt(const QVariantMap& fields) {
    // Saving starts from the prompt the store holds as being edited, so whatever the map does not
    // mention carries over from it. With no edit under way the base is a default set of fields,
    // and the same call saves a new prompt.
    const auto& editing = store_.editingPrompt();
    store_.savePrompt(editedPrompt(editing ? ManagedPromptFields(*editing) : ManagedPromptFields{}, fields));
}

void StoreBridge::deletePrompt(const QString& promptID) {
    if (const ManagedPrompt* prompt = byID(store_.prompts(), promptID)) store_.deletePrompt(*prompt);
}

void StoreBridge::duplicatePrompt(const QString& promptID) {
    if (const ManagedPrompt* prompt = byID(store_.prompts(), promptID)) store_.duplicatePrompt(*prompt);
}

void StoreBridge::exportPrompt(const QString& promptID) {
    if (const ManagedPrompt* prompt = byID(store_.prompts(), promptID)) store_.exportPrompt(*prompt);
}

void StoreBridge::importPromptLibrary() { store_.importPromptLibrary(); }

// False means either that no prompt has this id, in which case the store is not asked, or that the
// store's own copy returned false.
bool StoreBridge::copyPromptText(const QString& text, const QString& promptID, const QString& clientName,
                                 bool keepRendererInSync) {
    const ManagedPrompt* prompt = byID(store_.prompts(), promptID);
    // The parameter `text` hides the helper of the same name, so the helper has to be called with
    // its namespace.
    return prompt &&
           store_.copyPromptText(BridgeLookup::text(text), *prompt, optionalText(clientName), keepRendererInSync);
}

void StoreBridge::refreshInstructions() { store_.refreshInstructions(); }

void StoreBridge::saveCanonicalInstructions(const QString& text) {
    store_.saveCanonicalInstructions(BridgeLookup::text(text));
}

// For instruction targets byID matches on the client's name, so the caller passes that name and a
// client without a target is ignored.
void StoreBridge::adoptInstructionTarget(const QString& clientName) {
    if (const InstructionTarget* target = byID(store_.instructionTargets(), clientName))
        store_.adoptInstructionTarget(*target);
}

void StoreBridge::applyInstructions(const QString& clientName) {
    if (const InstructionTarget* target = byID(store_.instructionTargets(), clientName))
        store_.applyInstructions(*target);
}

void StoreBridge::restoreInstructionBackup(const QString& clientName) {
    if (const InstructionTarget* target = byID(store_.instructionTargets(), clientName))
        store_.restoreInstructionBackup(*target);
}

} // namespace velmo
