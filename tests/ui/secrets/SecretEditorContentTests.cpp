/*
 * Checks the decisions behind the form that adds or edits a key, as plain functions from form
 * values to results. They cover how a proposed name or a picked provider fills the fields, when
 * saving is allowed, what the save button says, which reminder intervals are offered and which
 * client list is stored. Adding and editing follow different rules in several of them: an edit
 * keeps its name when the provider changes, needs no new value and has a fixed button title.
 */
#include "ui/secrets/SecretEditorContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = SecretEditorContent;

TEST(SecretEditorContentTest, AProposedNameFillsTheIdentityOfANewKey) {
    // The name is only trimmed and upper-cased, so the doubled and trailing underscores of
    // "MY__SERVICE_TOKEN_" survive in it. The display name is built from its words and skips the
    // empty pieces, giving "My Service Token". A recognised name such as GH_TOKEN sets the
    // provider and gets that provider's display name instead.
    const struct {
        const char* proposed;
        const char* name;
        SecretProvider provider;
        const char* displayName;
    } cases[] = {
        {" openai_api_key ", "OPENAI_API_KEY", SecretProvider::openAI, "OpenAI key"},
        {"MY_SERVICE_TOKEN", "MY_SERVICE_TOKEN", SecretProvider::custom, "My Service Token"},
        {"MY__SERVICE_TOKEN_", "MY__SERVICE_TOKEN_", SecretProvider::custom, "My Service Token"},
        {"GH_TOKEN", "GH_TOKEN", SecretProvider::github, "GitHub key"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.proposed);
        const auto identity = Content::prefilledIdentity(row.proposed);
        // Stops the test here when there is no identity, since the lines below dereference it.
        ASSERT_TRUE(identity);
        EXPECT_EQ(identity->name, row.name);
        EXPECT_EQ(identity->provider, row.provider);
        EXPECT_EQ(identity->displayName, row.displayName);
    }
    EXPECT_FALSE(Content::prefilledIdentity(" \n ")) << "a blank proposal leaves the form as it starts";
}

TEST(SecretEditorContentTest, PickingAProviderMovesOnlyPresetNamesAndFillsOnlyAnEmptyDisplayName) {
    // The first three rows form a chain, each starting from the names the row before produced. A
    // name moves only while it is another provider's preset or empty, so MY_KEY stays. A display
    // name is filled only when empty, which is why "Anthropic key" outlives the switch to GitHub.
    // Custom has no preset, so it clears a preset name and suggests no display name.
    const struct {
        const char* step;
        bool adding;
        const char* name;
        const char* displayName;
        SecretProvider picked;
        const char* newName;
        const char* newDisplayName;
    } cases[] = {
        {"untouched form, Anthropic", true, "OPENAI_API_KEY", "", SecretProvider::anthropic, "ANTHROPIC_API_KEY",
         "Anthropic key"},
        {"then GitHub keeps the display name", true, "ANTHROPIC_API_KEY", "Anthropic key", SecretProvider::github,
         "GITHUB_TOKEN", "Anthropic key"},
        {"Custom empties a preset name", true, "GITHUB_TOKEN", "Anthropic key", SecretProvider::custom, "",
         "Anthropic key"},
        {"Custom names no display name", true, "", "", SecretProvider::custom, "", ""},
        {"a typed name stays", true, "MY_KEY", "", SecretProvider::xai, "MY_KEY", "xAI key"},
        {"an edited key keeps its name", false, "GITHUB_TOKEN", "Work token", SecretProvider::anthropic,
         "GITHUB_TOKEN", "Work token"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.step);
        const auto choice = Content::afterProviderChange(row.adding, row.name, row.displayName, row.picked);
        EXPECT_EQ(choice.name, row.newName);
        EXPECT_EQ(choice.displayName, row.newDisplayName);
    }
}

TEST(SecretEditorContentTest, SaveNeedsAValidNameAValueForANewKeyAndSomeClientWhenScoped) {
    // Rows that leave out availableToAll rely on its default not restricting the key. The scoped
    // row without clients must be refused because an empty client list is stored for "all
    // clients": saving it would open the key to everybody. An edit may leave the value untyped, as
    // the stored one is kept.
    const struct {
        const char* why;
        Content::SaveInput input;
        bool enabled;
    } cases[] = {
        {"a new key with a value", {.adding = true, .name = "OPENAI_API_KEY", .valueTyped = true}, true},
        {"a lower-case name is upper-cased first", {.adding = true, .name = " openai_api_key ", .valueTyped = true},
         true},
        {"blank name", {.adding = true, .name = "   ", .valueTyped = true}, false},
        {"empty name after Custom", {.adding = true, .name = "", .valueTyped = true}, false},
        {"a dash", {.adding = true, .name = "MY-KEY", .valueTyped = true}, false},
        {"a leading digit", {.adding = true, .name = "1KEY", .valueTyped = true}, false},
        {"a letter outside ASCII", {.adding = true, .name = "CLÉ", .valueTyped = true}, false},
        {"a new key without a value", {.adding = true, .name = "OPENAI_API_KEY", .valueTyped = false}, false},
        {"an edit keeps the stored value", {.adding = false, .name = "OPENAI_API_KEY", .valueTyped = false}, true},
        {"scoped to nobody would mean everybody",
         {.adding = true, .name = "OPENAI_API_KEY", .valueTyped = true, .availableToAll = false}, false},
        {"scoped to one client",
         {.adding = true, .name = "OPENAI_API_KEY", .valueTyped = true, .availableToAll = false,
          .selectedClientCount = 1},
         true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(Content::canSave(row.input), row.enabled);
    }
}

// The follow-up changes the title only for a new key. An edit reads "Save Changes" even with a
// project follow-up passed in.
TEST(SecretEditorContentTest, TheSaveButtonSaysWhatFollows) {
    EXPECT_EQ(Content::saveButtonTitle(true, SecretSaveFollowUp::saveOnly), "Save to keyring");
    EXPECT_EQ(Content::saveButtonTitle(true, SecretSaveFollowUp::mcpServer), "Save & Choose Server");
    EXPECT_EQ(Content::saveButtonTitle(true, SecretSaveFollowUp::project), "Save & Choose Project");
    EXPECT_EQ(Content::saveButtonTitle(false, SecretSaveFollowUp::project), "Save Changes");
}

TEST(SecretEditorContentTest, RemindersAndTheirPermissionRow) {
    EXPECT_EQ(Content::rotationLabel(0), "No reminder");
    EXPECT_EQ(Content::rotationLabel(90), "Every 90 days");
    EXPECT_EQ(Content::rotationLabel(45), "Every 45 days");
    // The usual choices are 0, 30, 60, 90 and 180. A current interval outside them is inserted in
    // ascending place, so 45 lands between 30 and 60 and the stored setting can still be shown as
    // selected. One already in the list, such as 90, is not repeated.
    const struct {
        int current;
        std::vector<int> choices;
    } rows[] = {
        {0, {0, 30, 60, 90, 180}},
        {90, {0, 30, 60, 90, 180}},
        {45, {0, 30, 45, 60, 90, 180}},
        {7, {0, 7, 30, 60, 90, 180}},
        {365, {0, 30, 60, 90, 180, 365}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.current);
        EXPECT_EQ(Content::rotationChoicesWith(row.current), row.choices);
    }
    // A true flag or an interval above zero is enough to show the row; it is hidden only when both
    // are absent.
    EXPECT_FALSE(Content::showsPermissionRow(false, 0));
    EXPECT_TRUE(Content::showsPermissionRow(false, 30));
    EXPECT_TRUE(Content::showsPermissionRow(true, 0));
    EXPECT_EQ(Content::permissionLook(SecretNotificationPermission::denied).colorRole, "warning");
}

// Available to all discards the chosen clients and returns an empty list, the stored form of "no
// restriction". Otherwise the names come out sorted, so the result does not depend on the order in
// which they were ticked.
TEST(SecretEditorContentTest, AvailableToAllSavesNoListElseTheChosenClientsInOrder) {
    const std::set<std::string> chosen{"Cursor", "Claude Desktop"};
    EXPECT_TRUE(Content::allowedClients(true, chosen).empty());
    EXPECT_EQ(Content::allowedClients(false, chosen), (std::vector<std::string>{"Claude Desktop", "Cursor"}));
}

} // namespace
} // namespace velmo
