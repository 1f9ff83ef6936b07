#pragma once

#include "platform/Dates.h"
#include "workspace/ManagedPrompt.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmo::PromptEditorContent {

// The prompt editor's form, as the user types it.
struct PromptEditorForm {
    std::string name;
    std::string summary;
    std::string scope = "Global";
    std::string tagsText;
    std::string body;
    bool favorite = false;
    bool enabled = true;
    bool availableToAll = true;
    // Kept while "available to all" is on, so switching it off again shows them.
    std::set<std::string> selectedClients;
    std::string codexVariant;
    std::string claudeVariant; // one text for both Claude clients
    std::string chatGPTVariant;
    std::string cursorVariant;
    bool variantsExpanded = false;

    bool operator==(const PromptEditorForm&) const = default;
};

const std::vector<std::string>& scopeOptions();

// The form for a prompt being edited; the defaults for a new one.
PromptEditorForm populate(const std::optional<ManagedPrompt>& editing);

// The prompt the form saves. Variants of clients the form has no field for
// stay as they were. The Claude field is written to both Claude clients only
// when the user changed it or both stored bodies were the same; otherwise
// the two stored variants stay as they were, so opening and saving a prompt
// never overwrites one of them with the other.
ManagedPrompt makePrompt(const PromptEditorForm& form, const std::optional<ManagedPrompt>& editing,
                         Dates::TimePoint now);

// The clients offered as chips: the store's, and ChatGPT, without exact
// duplicates, in localized case-insensitive order.
std::vector<std::string> clientOptions(const std::vector<std::string>& clientNames);

// How many of the four variant texts hold more than white space.
std::size_t variantCount(const PromptEditorForm& form);
std::size_t variableCount(const std::string& body);
bool canSave(const PromptEditorForm& form);

} // namespace velmo::PromptEditorContent
