/*
 * Holds the rules and wording of the instructions page as free functions without state. One group
 * compares the editor's draft with the stored document, where a missing document counts as empty
 * text. The other turns a client file's status and content into what its row and review sheet say.
 */
#include "ui/prompts/InstructionsContent.h"

#include "platform/Text.h"

namespace velmo::InstructionsContent {

std::string_view starterTemplate()
{
    // The view points at a string literal, which lives as long as the program, so callers may keep
    // it.
    return "# Global agent instructions\n"
           "\n"
           "## Working style\n"
           "- Be concise, practical, and specific.\n"
           "- Ask only when a decision materially changes the result.\n"
           "- Prefer automation over repetitive manual steps.\n"
           "\n"
           "## Code changes\n"
           "- Preserve existing conventions and unrelated work.\n"
           "- Run relevant tests before reporting completion.\n"
           "- Explain important tradeoffs and any remaining risks.\n"
           "\n"
           "## Security\n"
           "- Never print, commit, or expose secrets.\n"
           "- Confirm before destructive or irreversible actions.";
}

bool hasCanonical(const std::optional<std::string>& canonical)
{
    return !Text::trimmed(canonical.value_or("")).empty();
}

bool hasUnsavedChanges(std::string_view draft, const std::optional<std::string>& canonical)
{
    // Both sides are trimmed, so "Be brief." and the same text with a final newline count as
    // equal, as do an empty draft and no document.
    return Text::trimmed(draft) != Text::trimmed(canonical.value_or(""));
}

bool showsStarterOffer(std::string_view draft, const std::optional<std::string>& canonical)
{
    // The draft isn't trimmed here, unlike the stored text: one typed space already hides the
    // offer.
    return draft.empty() && !hasCanonical(canonical);
}

std::string draftAfterStoreChange(const std::string& draft, const std::optional<std::string>& canonical)
{
    if (hasUnsavedChanges(draft, canonical) && !draft.empty())
        return draft;
    return canonical.value_or("");
}

TargetPresentation present(InstructionTarget::Status status)
{
    // A title for the primary button is set exactly where the actions are primaryAndMenu. Keep the
    // two together when adding a status.
    switch (status) {
    case InstructionTarget::Status::inSync:
        return {"In sync", Tone::healthy, true, RowActions::menu, ""};
    case InstructionTarget::Status::differs:
        return {"Differs", Tone::warning, true, RowActions::primaryAndMenu, "Review & Apply\u2026"};
    case InstructionTarget::Status::missing:
        return {"Not written", Tone::secondary, true, RowActions::primaryAndMenu, "Write File\u2026"};
    case InstructionTarget::Status::clientMissing:
        return {"Client not found", Tone::offline, false, RowActions::none, ""};
    }
    return {};
}

ApplyReview review(const InstructionTarget& target, const std::optional<std::string>& canonical)
{
    // Decided by whether content exists, not by its length: an existing empty file still counts as
    // replaced and shows an empty current text.
    const bool replaces = target.clientContent.has_value();
    return {"Review " + target.clientName + " Instructions",
            replaces ? "Replaces existing file" : "New file",
            target.clientContent.value_or("(no file yet)"),
            canonical.value_or(""),
            replaces ? "The existing file is backed up before writing and can be restored."
                     : "The file is created fresh. Nothing is overwritten.",
            "Write to " + target.clientName};
}

} // namespace velmo::InstructionsContent
