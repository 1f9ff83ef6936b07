/*
 * Runs the prompt library: editing, use, duplication, import and export, and keeps the selection
 * and the open sheets in step with it. Bodies that change the library return the list read back
 * afterwards, usually with the prompt concerned. The apply step replaces the list first and then
 * sets the selection, sheets and messages, because several of these look things up in prompts_.
 * Work on the library takes the prompts document's lane; an export writes to a file the user chose
 * and names no document. Import and export start their background work only after the file dialog
 * has answered.
 */
#include "store/AppStore.h"

#include "platform/Text.h"
#include "store/AppStoreOperation.h"
#include "store/FileDialogs.h"
#include "store/Pasteboard.h"
#include "store/StarterPrompts.h"
#include "store/StoreServices.h"

#include <algorithm>

namespace velmo {
namespace {

using Prompts = std::vector<ManagedPrompt>;

// An empty list gives no id, so passing the result on as the selection clears it.
std::optional<UUID> firstPromptID(const Prompts& prompts)
{
    return prompts.empty() ? std::nullopt : std::optional<UUID>(prompts.front().id);
}

// The pointer leads into the given list and is valid only until that list is replaced, so callers
// copy the prompt. A missing id matches nothing.
const ManagedPrompt* promptWithID(const Prompts& prompts, const std::optional<UUID>& id)
{
    const auto found =
        std::find_if(prompts.begin(), prompts.end(), [&](const ManagedPrompt& prompt) { return id && prompt.id == *id; });
    return found == prompts.end() ? nullptr : &*found;
}

// "Strict code review" is offered as Strict-code-review-prompt.json. A
// slash would name a folder and a control character has no place in a file
// name: both become "-" as well.
std::string exportFileName(std::string name)
{
    // "A/B test" becomes "A-B-test-prompt.json". Each character is replaced on its own, so two
    // spaces give two dashes.
    std::replace_if(
        name.begin(), name.end(),
        [](char character) {
            // Where char is signed, the bytes of a non-ASCII letter are negative and would pass as
            // control characters below 0x20. The cast keeps such UTF-8 names whole.
            const auto byte = static_cast<unsigned char>(character);
            return character == ' ' || character == '/' || byte < 0x20 || byte == 0x7F;
        },
        '-');
    return name + "-prompt.json";
}

FileDialogRequest jsonDialog(FileDialogRequest::Kind kind, std::string title, std::string button)
{
    FileDialogRequest request;
    request.kind = kind;
    request.title = std::move(title);
    request.buttonTitle = std::move(button);
    request.allowedExtensions = {"json"};
    return request;
}

} // namespace

std::filesystem::path AppStore::promptsDocument() const
{
    return StoreServices::prompts(environment_).fileURL();
}

void AppStore::refreshPromptLibrary()
{
    // Seeding and reading are one call on the lane, so no other prompt operation can come between
    // them.
    perform({.clears = Clears::nothing, .document = promptsDocument()},
            [environment = environment_] { return StoreServices::prompts(environment).seedIfNeeded(starterPrompts()); },
            [this](Prompts prompts) {
                setPrompts(std::move(prompts));
                // An existing selection is kept, even if its prompt is gone; selectedPrompt() then
                // falls back by itself. prompts_ is used because the local list has been moved
                // away.
                if (!selectedPromptID_)
                    setSelectedPromptID(firstPromptID(prompts_));
            });
}

// Falls back in steps: the selected prompt, the first one passing the filter, the first of all,
// and nothing for an empty library. The stored selection is not changed by this.
std::optional<ManagedPrompt> AppStore::selectedPrompt() const
{
    // Searched in the full list, so a filter that hides the selected prompt does not replace it.
    if (const auto* selected = promptWithID(prompts_, selectedPromptID_))
        return *selected;
    const auto& filtered = filteredPrompts();
    if (!filtered.empty())
        return filtered.front();
    return prompts_.empty() ? std::nullopt : std::optional<ManagedPrompt>(prompts_.front());
}

void AppStore::beginEditingPrompt(const ManagedPrompt& prompt)
{
    // The selection moves along, so the list and the editor refer to the same prompt. The flag
    // that shows the sheet comes last, after its content.
    setSelectedPromptID(prompt.id);
    setEditingPrompt(prompt);
    setShowPromptEditor(true);
}

void AppStore::beginUsingPrompt(const ManagedPrompt& prompt)
{
    // Same order as for editing, but with the renderer's own prompt and flag, so the two sheets do
    // not share state.
    setSelectedPromptID(prompt.id);
    setRenderingPrompt(prompt);
    setShowPromptRenderer(true);
}

void AppStore::savePrompt(const ManagedPrompt& prompt)
{
    perform({.clears = Clears::error, .priority = TaskPriority::userInitiated, .document = promptsDocument()},
            [environment = environment_, prompt] {
                const auto library = StoreServices::prompts(environment);
                // The prompt that upsert returns is used from here on: its id is selected and its
                // name is shown, whatever the caller passed in.
                ManagedPrompt stored = library.upsert(prompt);
                return std::pair{std::move(stored), library.loadPrompts()};
            },
            [this](std::pair<ManagedPrompt, Prompts> saved) {
                auto& [stored, prompts] = saved;
                setPrompts(std::move(prompts));
                setSelectedPromptID(stored.id);
                // Reached only on success. After a failed save the editor stays open, so the typed
                // text is not lost with the sheet.
                setEditingPrompt(std::nullopt);
                setShowPromptEditor(false);
                setWorkspaceNotice(stored.name + " saved to the prompt repository.");
                // Counted in the stored body, so the activity describes what was saved.
                const auto variables = ManagedPrompt::extractVariableNames(stored.body).size();
                recordActivity("Prompt saved", stored.name + " \u00B7 " + std::to_string(variables) + " variables",
                               "text.bubble.fill");
            });
}

void AppStore::deletePrompt(const ManagedPrompt& prompt)
{
    // Only the id goes into the background; the name is kept for the messages, as the reloaded
    // list no longer has it.
    perform({.clears = Clears::error, .priority = TaskPriority::userInitiated, .document = promptsDocument()},
            [environment = environment_, id = prompt.id] {
                const auto library = StoreServices::prompts(environment);
                library.deletePrompt(id);
                return library.loadPrompts();
            },
            [this, id = prompt.id, name = prompt.name](Prompts prompts) {
                setPrompts(std::move(prompts));
                // A selection on another prompt stays. Otherwise it moves to the first remaining
                // prompt, or to none when the library is now empty.
                if (selectedPromptID_ == id)
                    setSelectedPromptID(firstPromptID(prompts_));
                // Checked now and not when the call was made, since the user may have opened
                // another prompt while the deletion ran. Each sheet closes only if it shows the
                // deleted one.
                if (editingPrompt_ && editingPrompt_->id == id) {
                    setEditingPrompt(std::nullopt);
                    setShowPromptEditor(false);
                }
                if (renderingPrompt_ && renderingPrompt_->id == id) {
                    setRenderingPrompt(std::nullopt);
                    setShowPromptRenderer(false);
                }
                setWorkspaceNotice(name + " removed from the prompt repository.");
                recordActivity("Prompt removed", name, "trash");
            });
}

// The result speaks for the clipboard alone: true means the text was copied, while recording the
// use goes on in the background.
bool AppStore::copyPromptText(const std::string& text, const ManagedPrompt& prompt,
                              std::optional<std::string> clientName, bool keepRendererInSync)
{
    // Trimming serves the check only; the text is copied with its leading and trailing blanks.
    if (Text::trimmed(text).empty()) {
        setWorkspaceError(prompt.name + " does not contain any prompt text to copy.");
        return false;
    }
    // Comes before the recording, so a copy that failed never counts as a use.
    if (!environment_.pasteboard.writeText(text)) {
        setWorkspaceError(prompt.name + " could not be copied to the clipboard.");
        return false;
    }
    struct Used {
        std::optional<ManagedPrompt> updated;
        Prompts prompts;
    };
    // The time is taken at the moment of copying, so waiting for the lane does not shift the
    // recorded use.
    perform({.clears = Clears::nothing, .priority = TaskPriority::userInitiated, .document = promptsDocument()},
            [environment = environment_, id = prompt.id, now = environment_.runtime.wallNow()] {
                const auto library = StoreServices::prompts(environment);
                auto updated = library.recordUse(id, now);
                // No result from recordUse means that no prompt was updated. The list is then left
                // empty as a placeholder, not as the library's content.
                return Used{updated, updated ? library.loadPrompts() : Prompts{}};
            },
            [this, name = prompt.name, clientName = std::move(clientName), keepRendererInSync](Used used) {
                // Guards against that placeholder: applying it would empty the prompt list on
                // screen. The text was copied all the same, so the notice below is shown in both
                // cases.
                if (used.updated) {
                    setPrompts(std::move(used.prompts));
                    setSelectedPromptID(used.updated->id);
                    // Only while the render sheet still shows this prompt: a
                    // sheet opened since for another keeps its own.
                    if (keepRendererInSync && renderingPrompt_ && renderingPrompt_->id == used.updated->id) {
                        // The entry from the reloaded list is preferred, so sheet and list show
                        // the same state; the updated prompt stands in if the list lacks it.
                        const auto* reloaded = promptWithID(prompts_, used.updated->id);
                        setRenderingPrompt(reloaded ? *reloaded : *used.updated);
                    }
                }
                setWorkspaceNotice(name + " copied to clipboard.");
                recordActivity("Prompt copied", clientName ? name + " \u00B7 " + *clientName : name, "doc.on.clipboard");
            });
    return true;
}

// No text on the clipboard and an empty text look the same to the caller: both give an empty
// string.
std::string AppStore::pasteboardText() const { return environment_.pasteboard.readText().value_or(""); }

void AppStore::importPromptLibrary()
{
    environment_.fileDialogs.present(
        jsonDialog(FileDialogRequest::Kind::open, "Import Prompts", "Import"),
        [this, lifetime = std::weak_ptr<char>(lifetime_)](std::optional<std::filesystem::path> chosen) {
            // The dialog may answer after the store is gone, so the lifetime is tested before any
            // member is used. No chosen file means there is nothing to import.
            if (lifetime.expired() || !chosen)
                return;
            // Started only now, so the lane is not held while the dialog is open.
            perform({.clears = Clears::nothing, .priority = TaskPriority::userInitiated, .document = promptsDocument()},
                    [environment = environment_, file = *chosen] {
                        const auto library = StoreServices::prompts(environment);
                        auto imported = library.importPrompts(file);
                        // Both lists are needed: the imported prompts for the count and the
                        // selection, the full library for the screen.
                        return std::pair{std::move(imported), library.loadPrompts()};
                    },
                    [this, fileName = chosen->filename().string()](std::pair<Prompts, Prompts> done) {
                        auto& [imported, prompts] = done;
                        setPrompts(std::move(prompts));
                        // Puts the selection on the first newcomer. A file that yields no prompts
                        // gives no id and so clears the selection.
                        setSelectedPromptID(firstPromptID(imported));
                        const std::string count = std::to_string(imported.size());
                        setWorkspaceNotice("Imported " + count + (imported.size() == 1 ? " prompt." : " prompts."));
                        recordActivity("Prompts imported", count + " from " + fileName, "square.and.arrow.down");
                    });
        });
}

void AppStore::duplicatePrompt(const ManagedPrompt& prompt)
{
    perform({.clears = Clears::error, .priority = TaskPriority::userInitiated, .document = promptsDocument()},
            [environment = environment_, prompt] {
                const auto library = StoreServices::prompts(environment);
                // The copy's id and name come from the service, so the apply step reads both from
                // what it returned.
                ManagedPrompt copy = library.duplicate(prompt);
                return std::pair{std::move(copy), library.loadPrompts()};
            },
            [this, name = prompt.name](std::pair<ManagedPrompt, Prompts> done) {
                auto& [copy, prompts] = done;
                setPrompts(std::move(prompts));
                setSelectedPromptID(copy.id);
                // The notice names the original the user acted on, while the activity names the
                // new copy.
                setWorkspaceNotice(name + " duplicated.");
                recordActivity("Prompt duplicated", copy.name, "plus.square.on.square");
            });
}

void AppStore::exportPrompt(const ManagedPrompt& prompt)
{
    auto request = jsonDialog(FileDialogRequest::Kind::save, "Export Prompt", "Export");
    // Only a suggestion: the dialog's answer decides where the file goes.
    request.suggestedFileName = exportFileName(prompt.name);
    environment_.fileDialogs.present(
        std::move(request),
        [this, lifetime = std::weak_ptr<char>(lifetime_), prompt](std::optional<std::filesystem::path> chosen) {
            // Same guard as for the import: a vanished store or a cancelled dialog ends here.
            if (lifetime.expired() || !chosen)
                return;
            perform({.clears = Clears::nothing, .priority = TaskPriority::userInitiated},
                    [environment = environment_, prompt, destination = *chosen] {
                        // Writes the prompt as it was when the dialog was opened; an edit saved
                        // since then is not in the file.
                        StoreServices::prompts(environment).exportPrompts({prompt}, destination);
                        // The name is taken from the chosen path, which may differ from the
                        // suggested one.
                        return destination.filename().string();
                    },
                    [this, name = prompt.name](std::string fileName) {
                        setWorkspaceNotice(name + " exported.");
                        recordActivity("Prompt exported", fileName, "square.and.arrow.up");
                    });
        });
}

} // namespace velmo
