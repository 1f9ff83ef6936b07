/*
 * Checks how a prompt travels through its editor: populate turns a stored prompt, or none, into a
 * form, and makePrompt turns the form and the original back into a prompt. Fields the form does
 * not edit, such as the id, versions and usage, have to come from the original, so it must be
 * passed again when saving. The hardest part is the single Claude field, which stands for two
 * stored variants that may differ. Fixed times let the tests tell a kept date from a fresh one.
 */
#include "ui/prompts/PromptEditorContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = PromptEditorContent;
using Content::PromptEditorForm;
using Strings = std::vector<std::string>;

// Dereferenced without a check, so the text must be a valid date; an empty result would be
// undefined behaviour before any test runs.
const Dates::TimePoint now = *Dates::parseISO8601("2026-03-04T09:05:00Z");
const Dates::TimePoint earlier = *Dates::parseISO8601("2026-01-02T10:00:00Z");

PromptVariant variant(const char* client, const char* body) { return PromptVariant(UUID::generate(), client, body, earlier); }

// The variants as "client: body", in their stored order.
Strings variantsOf(const ManagedPrompt& prompt) {
    // Ids and dates are left out, so equal lists prove the same clients, texts and order, but not
    // that the variants kept their ids.
    Strings shown;
    for (const PromptVariant& entry : prompt.variants) shown.push_back(entry.clientName + ": " + entry.body);
    return shown;
}

// The values are chosen to differ from those of a new form, for example the scope and the usage
// count, so a field lost on the way through the form shows up. "Legacy Client" is a client that
// has no chip.
ManagedPrompt stored(std::vector<PromptVariant> variants) {
    ManagedPromptFields fields;
    fields.name = "Strict code review";
    fields.body = "Review {diff} for {goal}";
    fields.tags = {"review", "code"};
    fields.scope = "Imported scope";
    fields.source = "team-prompts.json";
    fields.availableClients = {"Cursor", "Legacy Client"};
    fields.variants = std::move(variants);
    fields.versions = {PromptVersion(UUID::generate(), "v1", "old", "Initial version.", earlier)};
    fields.favorite = true;
    fields.usageCount = 4;
    fields.lastUsedAt = earlier;
    fields.createdAt = earlier;
    return ManagedPrompt(std::move(fields));
}

TEST(PromptEditorContent, ANewFormStartsFromTheDefaultsAndCannotSave) {
    const PromptEditorForm form = Content::populate(std::nullopt);
    // Compares the whole form, so a new field with a default is covered without a line of its own.
    EXPECT_EQ(form, PromptEditorForm{});
    EXPECT_EQ(form.scope, "Global");
    EXPECT_TRUE(form.enabled);
    EXPECT_TRUE(form.availableToAll);
    EXPECT_FALSE(form.variantsExpanded);
    EXPECT_EQ(Content::variantCount(form), 0u);
    EXPECT_FALSE(Content::canSave(form));
}

TEST(PromptEditorContent, SavingNeedsANameAndABodyBeyondWhiteSpace) {
    // Both fields must hold more than white space; one good field does not make up for a blank
    // one.
    const struct {
        const char* name;
        const char* body;
        bool canSave;
    } rows[] = {{"Review", "Text", true}, {" \n ", "Text", false}, {"Review", " \n\t", false}, {"", "", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + "|" + row.body);
        PromptEditorForm form;
        form.name = row.name;
        form.body = row.body;
        EXPECT_EQ(Content::canSave(form), row.canSave);
    }
}

TEST(PromptEditorContent, ANewPromptIsNormalisedAndTakesTheClaudeFieldForBothClaudeClients) {
    PromptEditorForm form;
    form.name = "  Diff review  ";
    form.body = "{diff} {DIFF} {goal}";
    // Tags are split at commas, trimmed, put in lower case, freed of empty and repeated entries,
    // and sorted. The two spellings of review become one tag, and the gap between the double
    // commas vanishes, which leaves code, review, swift.
    form.tagsText = "Swift, review,, REVIEW , code";
    form.claudeVariant = "Claude text";
    form.cursorVariant = "  ";
    form.availableToAll = false;
    form.selectedClients = {"Cursor", "Claude Code"};
    // {diff} and {DIFF} are one variable because case is ignored; with {goal} that makes 2.
    EXPECT_EQ(Content::variableCount(form.body), 2u);
    EXPECT_EQ(Content::variantCount(form), 1u) << "one Claude text counts once";

    const ManagedPrompt prompt = Content::makePrompt(form, std::nullopt, now);
    EXPECT_EQ(prompt.name, "Diff review");
    EXPECT_EQ(prompt.tags, (Strings{"code", "review", "swift"}));
    EXPECT_EQ(prompt.source, "~/.corvane/prompts.json");
    EXPECT_EQ(prompt.availableClients, (Strings{"Claude Code", "Cursor"}));
    // The one Claude text is stored twice, once for each Claude client, although it counted as 1
    // above. The blank Cursor field creates no variant.
    EXPECT_EQ(variantsOf(prompt), (Strings{"Claude Code: Claude text", "Claude Desktop: Claude text"}));
    EXPECT_EQ(prompt.usageCount, 0);
    EXPECT_EQ(prompt.createdAt, now);
    EXPECT_TRUE(prompt.versions.empty());

    form.availableToAll = true;
    EXPECT_TRUE(Content::makePrompt(form, std::nullopt, now).availableClients.empty())
        << "chips chosen before switching back to all are not saved";
}

TEST(PromptEditorContent, OpeningAndSavingAPromptRoundTripsItsFieldsAndKeepsUnknownVariants) {
    // The two Claude variants hold the same text here, so one field can stand for both without
    // loss; differing texts have a test of their own.
    const ManagedPrompt original = stored({variant("OpenAI Codex", "Codex text"), variant("Claude Code", "Same"),
                                           variant("Claude Desktop", "Same"), variant("Visual Studio Code", "VS text")});
    const PromptEditorForm form = Content::populate(original);
    EXPECT_EQ(form.tagsText, "code, review");
    EXPECT_EQ(form.scope, "Imported scope");
    // A list of chosen clients means the prompt is limited to them; an empty list would mean all.
    EXPECT_FALSE(form.availableToAll);
    EXPECT_EQ(form.selectedClients, (std::set<std::string>{"Cursor", "Legacy Client"}));
    EXPECT_TRUE(form.variantsExpanded);
    EXPECT_EQ(form.codexVariant, "Codex text");
    EXPECT_EQ(form.claudeVariant, "Same");
    EXPECT_EQ(form.chatGPTVariant, "");

    const ManagedPrompt saved = Content::makePrompt(form, original, now);
    EXPECT_EQ(saved.id, original.id);
    EXPECT_EQ(saved.tags, original.tags);
    EXPECT_EQ(saved.availableClients, original.availableClients) << "a client no chip shows stays chosen";
    // The order is compared too: a save must put each variant back in its old place, including the
    // one for Visual Studio Code.
    EXPECT_EQ(variantsOf(saved), variantsOf(original));
    EXPECT_EQ(saved.versions, original.versions);
    EXPECT_EQ(saved.usageCount, 4);
    EXPECT_EQ(saved.lastUsedAt, earlier);
    EXPECT_EQ(saved.createdAt, earlier);
    EXPECT_EQ(saved.updatedAt, now);
    // The source is not carried over: "team-prompts.json" gives way to the store's own file when
    // the prompt is saved.
    EXPECT_EQ(saved.source, "~/.corvane/prompts.json");
    // Opening the saved prompt gives the same form again, so repeated saves without edits do not
    // slowly change it.
    EXPECT_EQ(Content::populate(saved), form);
}

TEST(PromptEditorContent, TheClaudeFieldOverwritesDifferingClaudeVariantsOnlyWhenEdited) {
    const ManagedPrompt original = stored({variant("Claude Code", "Code text"), variant("Claude Desktop", "Desktop text")});
    PromptEditorForm form = Content::populate(original);
    EXPECT_EQ(form.claudeVariant, "Code text") << "the first stored Claude variant, by client name";

    // The field shows "Code text", but writing that to both clients would lose "Desktop text". An
    // unchanged field must therefore leave both variants alone.
    EXPECT_EQ(variantsOf(Content::makePrompt(form, original, now)),
              (Strings{"Claude Code: Code text", "Claude Desktop: Desktop text"}))
        << "saved untouched, both stay as they were";

    form.claudeVariant = "New text";
    // Each save starts again from the original and not from the previous result, so the cases do
    // not build on one another.
    EXPECT_EQ(variantsOf(Content::makePrompt(form, original, now)),
              (Strings{"Claude Code: New text", "Claude Desktop: New text"}));

    // A blank counts as emptied. The original has only the two Claude variants, so removing them
    // leaves none.
    form.claudeVariant = " ";
    EXPECT_TRUE(Content::makePrompt(form, original, now).variants.empty()) << "an emptied field removes both";
}

TEST(PromptEditorContent, ClientChipsAreTheStoresClientsAndChatGPTInLocalizedOrder) {
    EXPECT_EQ(Content::clientOptions({}), Strings{"ChatGPT"});
    // Sorting by bytes would put "claude Code" last, after "Cursor"; here it stands before "Claude
    // Desktop" because case does not decide the order. The second "Cursor" is dropped, and ChatGPT
    // is not added twice.
    EXPECT_EQ(Content::clientOptions({"Cursor", "ChatGPT", "claude Code", "Claude Desktop", "Cursor"}),
              (Strings{"ChatGPT", "claude Code", "Claude Desktop", "Cursor"}));
    // Three entries are the two spellings and ChatGPT. Only the size is checked, so the order of
    // the two spellings is left open.
    const Strings caseTwins = Content::clientOptions({"cursor", "Cursor"});
    EXPECT_EQ(caseTwins.size(), 3u) << "names that differ in case both stay";
}

} // namespace
} // namespace velmo
