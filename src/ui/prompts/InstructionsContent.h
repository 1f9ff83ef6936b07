#pragma once

#include "libraries/InstructionTarget.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmo::InstructionsContent {

// The editable example the empty editor offers: 15 lines, plain ASCII.
std::string_view starterTemplate();

// A stored document of only white space counts as none.
bool hasCanonical(const std::optional<std::string>& canonical);
// Changes at either end in white space only do not count.
bool hasUnsavedChanges(std::string_view draft, const std::optional<std::string>& canonical);
bool showsStarterOffer(std::string_view draft, const std::optional<std::string>& canonical);
// The editor's text once the stored document changed: unsaved edits stay,
// unless the editor was emptied.
std::string draftAfterStoreChange(const std::string& draft, const std::optional<std::string>& canonical);

enum class Tone { healthy, warning, secondary, offline };
enum class RowActions { menu, primaryAndMenu, none };

// How a client file's row shows its status and what it offers.
struct TargetPresentation {
    std::string statusWord;
    Tone tone;
    bool tileActive;
    RowActions actions;
    std::string primaryTitle; // empty without a primary button
};

TargetPresentation present(InstructionTarget::Status status);

// The review sheet's texts for one client file.
struct ApplyReview {
    std::string title;
    std::string changeLabel;
    std::string currentText;
    std::string proposedText;
    std::string footnote;
    std::string writeTitle;
};

ApplyReview review(const InstructionTarget& target, const std::optional<std::string>& canonical);

} // namespace velmo::InstructionsContent
