/*
 * Checks the logic behind an editor for shared agent instructions: when the starter text is
 * offered, when a draft counts as unsaved, what happens to it when the store changes, and how each
 * client's file is shown and reviewed before writing. Draft and stored text are compared without
 * the white space at their ends, and a stored document of nothing but white space counts as none.
 * Status and review are worked out from plain values, so no file is read or written here.
 */
#include "ui/prompts/InstructionsContent.h"


#include <algorithm>
#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = InstructionsContent;
using Status = InstructionTarget::Status;

TEST(InstructionsContent, TheStarterIs475CharactersIn15LinesAndEnablesSave) {
    const std::string_view starter = Content::starterTemplate();
    // size() counts bytes; it equals the number of characters only because the text is pure ASCII,
    // which is checked below.
    EXPECT_EQ(starter.size(), 475u);
    EXPECT_EQ(std::count(starter.begin(), starter.end(), '\n'), 14) << "15 lines, no line feed after the last";
    // The cast matters where char is signed: a byte of 0x80 or more would then be negative, pass
    // the comparison and hide a non-ASCII character.
    EXPECT_TRUE(std::all_of(starter.begin(), starter.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    EXPECT_TRUE(starter.starts_with("# Global agent instructions\n\n## Working style\n"));
    EXPECT_TRUE(starter.ends_with("- Confirm before destructive or irreversible actions."));

    // An empty editor with nothing stored is offered the starter and has nothing to save; once the
    // starter is in the draft, both answers flip.
    EXPECT_TRUE(Content::showsStarterOffer("", std::nullopt));
    EXPECT_FALSE(Content::hasUnsavedChanges("", std::nullopt)) << "an empty editor has nothing to save";
    EXPECT_TRUE(Content::hasUnsavedChanges(starter, std::nullopt));
    EXPECT_FALSE(Content::showsStarterOffer(starter, std::nullopt));
}

TEST(InstructionsContent, ChangesAndTheStoredDocumentIgnoreWhiteSpaceAtTheEnds) {
    // The starter column is stricter than the others: it needs a draft that is really empty, so
    // typing only spaces withdraws the offer although there is still nothing to save. A stored "
    // \n " does not block the offer, because it counts as no document.
    const struct {
        const char* label;
        std::string draft;
        std::optional<std::string> canonical;
        bool unsaved;
        bool canonicalPresent;
        bool starter;
    } rows[] = {
        {"empty and none", "", std::nullopt, false, false, true},
        {"only spaces typed", "  \n", std::nullopt, false, false, false},
        {"trailing white space added", "# Rules\n\n  ", "# Rules", false, true, false},
        {"an edit", "# Rules!", "# Rules", true, true, false},
        {"a white-space document counts as none", "", " \n ", false, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(Content::hasUnsavedChanges(row.draft, row.canonical), row.unsaved);
        EXPECT_EQ(Content::hasCanonical(row.canonical), row.canonicalPresent);
        EXPECT_EQ(Content::showsStarterOffer(row.draft, row.canonical), row.starter);
    }
}

TEST(InstructionsContent, TheDraftFollowsTheStoreUnlessItHoldsUnsavedEdits) {
    EXPECT_EQ(Content::draftAfterStoreChange("", "# Stored"), "# Stored") << "an untouched editor takes it";
    EXPECT_EQ(Content::draftAfterStoreChange("# Mine", "# Stored"), "# Mine");
    // Draft and stored text differ only by the line feed at the end, so the draft holds no edits
    // and is replaced by the stored form.
    EXPECT_EQ(Content::draftAfterStoreChange("# Saved\n", "# Saved"), "# Saved") << "a save comes back as stored";
    // A store without a document must not wipe text that has been typed.
    EXPECT_EQ(Content::draftAfterStoreChange("# Mine", std::nullopt), "# Mine");
    EXPECT_EQ(Content::draftAfterStoreChange("", std::nullopt), "");
}

TEST(InstructionsContent, EachStatusHasItsWordToneAndActions) {
    // An empty primary title goes with the rows that have no primary button. Only a missing client
    // greys its tile and has no actions at all; a file not yet written still counts as active,
    // because it can be written.
    const struct {
        Status status;
        const char* word;
        Content::Tone tone;
        bool active;
        Content::RowActions actions;
        const char* primary;
    } rows[] = {
        {Status::inSync, "In sync", Content::Tone::healthy, true, Content::RowActions::menu, ""},
        {Status::differs, "Differs", Content::Tone::warning, true, Content::RowActions::primaryAndMenu,
         "Review & Apply\u2026"},
        {Status::missing, "Not written", Content::Tone::secondary, true, Content::RowActions::primaryAndMenu,
         "Write File\u2026"},
        {Status::clientMissing, "Client not found", Content::Tone::offline, false, Content::RowActions::none, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.word);
        const auto shown = Content::present(row.status);
        EXPECT_EQ(shown.statusWord, row.word);
        // The word is also compared with the raw value of the status, so the text shown and the
        // one kept with the type cannot drift apart.
        EXPECT_EQ(shown.statusWord, InstructionTarget::rawValue(row.status));
        EXPECT_EQ(shown.tone, row.tone);
        EXPECT_EQ(shown.tileActive, row.active);
        EXPECT_EQ(shown.actions, row.actions);
        EXPECT_EQ(shown.primaryTitle, row.primary);
    }
}

TEST(InstructionsContent, TheReviewSaysWhetherAFileIsReplacedOrCreated) {
    // No client content is set, which is what makes this a new file. Designated initialisers must
    // follow the order in which the fields are declared.
    InstructionTarget target{.clientName = "Claude Code", .fileLabel = "CLAUDE.md",
                             .displayPath = "~/.claude/CLAUDE.md", .status = Status::missing};
    auto review = Content::review(target, "# Rules");
    EXPECT_EQ(review.title, "Review Claude Code Instructions");
    EXPECT_EQ(review.changeLabel, "New file");
    EXPECT_EQ(review.currentText, "(no file yet)");
    EXPECT_EQ(review.proposedText, "# Rules");
    EXPECT_EQ(review.footnote, "The file is created fresh. Nothing is overwritten.");
    EXPECT_EQ(review.writeTitle, "Write to Claude Code");

    // The status is still missing here, yet the review now speaks of replacing: the wording
    // depends on whether there is client content, not on the status.
    target.clientContent = "old";
    // Without a stored document the proposed text is empty, while the current text still shows the
    // file as it is.
    review = Content::review(target, std::nullopt);
    EXPECT_EQ(review.changeLabel, "Replaces existing file");
    EXPECT_EQ(review.currentText, "old");
    EXPECT_EQ(review.proposedText, "");
    EXPECT_EQ(review.footnote, "The existing file is backed up before writing and can be restored.");
}

} // namespace
} // namespace velmo
