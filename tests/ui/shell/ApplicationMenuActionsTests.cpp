/*
 * Drives the menu's actions by name against a real store in a faked environment. A name either
 * posts a store command, sets a value in the store directly, or does nothing because its item is
 * disabled. The fixture attaches the store before each test, so the enabling map follows the
 * store's state; detaching it brings in the rules for having no store. The last test reads the
 * menus as the nested variant lists and maps that QML gets.
 */
#include "ui/shell/ApplicationMenuActions.h"

#include "TemporaryDirectory.h"
#include "store/AppStore.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "ui/shell/AppUpdater.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velmo {
namespace {

// The order of the members matters: the fakes need the directory's path, the store needs the
// fakes' environment, and the actions take the fakes' commands. They are built from top to bottom
// and destroyed in reverse, so none outlives what it was built from.
class ApplicationMenuActionsTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    AppStore store{fakes.environment()};
    ApplicationMenuActions actions{fakes.commands, AppUpdater::shared()};

    void SetUp() override { actions.attach(store); }

    // A name missing from the map gives an invalid variant, which reads as false. A misspelled
    // action therefore looks disabled instead of failing by itself.
    bool enabled(const char* action) const { return actions.enabling().value(action).toBool(); }

    static ManagedPrompt prompt() {
        ManagedPromptFields fields;
        fields.name = "Review";
        return ManagedPrompt(fields);
    }
};

TEST_F(ApplicationMenuActionsTest, TheNineCommandsArePostedForTheStore) {
    const struct {
        const char* action;
        StoreCommand command;
    } rows[] = {
        {"addServer", StoreCommand::addServer},
        {"refreshConfigurations", StoreCommand::refreshConfigurations},
        {"toggleInspector", StoreCommand::toggleInspector},
        {"addPrompt", StoreCommand::addPrompt},
        {"importPrompts", StoreCommand::importPrompts},
        {"usePrompt", StoreCommand::usePrompt},
        {"duplicatePrompt", StoreCommand::duplicatePrompt},
        {"exportPrompt", StoreCommand::exportPrompt},
        {"copyPrompt", StoreCommand::copyPrompt},
    };
    // A disabled action posts nothing, so the state must enable all nine first: the four commands
    // on a prompt need a prompt, and the inspector toggle needs a page with an inspector. One
    // prompt on the prompts page gives both.
    store.setPrompts({prompt()});
    store.setSelection(AppSection::prompts);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.action);
        // Counting before and after shows that each name posts exactly one command. The assertion
        // on the size also keeps back() from being called on an empty list.
        const size_t before = fakes.commands.posted().size();
        actions.perform(QString::fromLatin1(row.action));
        ASSERT_EQ(fakes.commands.posted().size(), before + 1);
        EXPECT_EQ(fakes.commands.posted().back(), row.command);
        // The prefix is nine characters long with its dot, which is where the 9 comes from; the
        // two must change together.
        EXPECT_EQ(rawValue(row.command).substr(0, 9), "Tidepost.");
    }
}

TEST_F(ApplicationMenuActionsTest, SettingsPrivacyAndSupportSetTheirStoreValue) {
    actions.perform(QStringLiteral("openSettings"));
    EXPECT_EQ(store.selection(), AppSection::settings);
    actions.perform(QStringLiteral("openPrivacyPolicy"));
    EXPECT_EQ(store.presentedLegalDocument(), LegalDocument::privacy);
    actions.perform(QStringLiteral("openSupport"));
    EXPECT_EQ(store.pendingSupportRequest(), SupportRequestCategory::problem);
    EXPECT_TRUE(fakes.commands.posted().empty()) << "they go to the store directly";
}

TEST_F(ApplicationMenuActionsTest, EnablingFollowsTheStore) {
    QSignalSpy changes(&actions, &ApplicationMenuActions::enablingChanged);
    // The steps share one store and build on each other, so their order matters. The first changes
    // nothing and checks the starting state, and the prompt set in the third is still there in the
    // last two.
    const struct {
        const char* description;
        std::function<void()> change;
        std::vector<std::pair<const char*, bool>> items;
    } steps[] = {
        {"no prompts on the overview",
         [] {},
         {{"usePrompt", false},
          {"duplicatePrompt", false},
          {"exportPrompt", false},
          {"copyPrompt", false},
          {"toggleInspector", false},
          {"addPrompt", true},
          {"addServer", true},
          {"refreshConfigurations", true},
          {"checkForUpdates", false}}},
        {"the servers page", [this] { store.setSelection(AppSection::servers); }, {{"toggleInspector", true}}},
        {"one prompt, none selected",
         [this] { store.setPrompts({prompt()}); },
         {{"usePrompt", true}, {"duplicatePrompt", true}, {"exportPrompt", true}, {"copyPrompt", true}}},
        {"discovery runs", [this] { store.setIsDiscovering(true); }, {{"refreshConfigurations", false}}},
        {"discovery ended", [this] { store.setIsDiscovering(false); }, {{"refreshConfigurations", true}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.description);
        // No event loop turn comes between the change and the reads, so the enabling map has to be
        // up to date as soon as the setter returns.
        step.change();
        for (const auto& [action, expected] : step.items) {
            SCOPED_TRACE(action);
            EXPECT_EQ(enabled(action), expected);
        }
    }
    // Four of the five steps change the store, the first being empty. The check is for at least
    // four because one change may be announced more than once.
    EXPECT_GE(changes.count(), 4) << "each change tells the menu";
}

TEST_F(ApplicationMenuActionsTest, ADisabledItemsKeyEquivalentDoesNothing) {
    // On the overview without prompts all three items are disabled. perform() has to check that
    // itself, since a key can arrive without the menu having been opened.
    actions.perform(QStringLiteral("usePrompt"));
    actions.perform(QStringLiteral("toggleInspector"));
    actions.perform(QStringLiteral("checkForUpdates"));
    EXPECT_TRUE(fakes.commands.posted().empty());
}

TEST_F(ApplicationMenuActionsTest, WithoutAStoreEverythingButTheUpdateCheckIsEnabledAndStillPosts) {
    // The store lives on after this and still holds no prompts, but the actions no longer consult
    // it. That is why usePrompt is enabled below and is posted.
    actions.detach();
    const QVariantMap enabling = actions.enabling();
    for (auto item = enabling.cbegin(); item != enabling.cend(); ++item) {
        SCOPED_TRACE(item.key().toStdString());
        EXPECT_EQ(item.value().toBool(), item.key() != QStringLiteral("checkForUpdates"));
    }
    actions.perform(QStringLiteral("usePrompt"));
    EXPECT_EQ(fakes.commands.posted(), std::vector<StoreCommand>{StoreCommand::usePrompt});
    actions.perform(QStringLiteral("openSettings"));
    EXPECT_EQ(store.selection(), AppSection::overview) << "only the window comes forward";
}

TEST_F(ApplicationMenuActionsTest, TheMenusAsQMLReadThem) {
    const QVariantList menus = ApplicationMenuActions::menus();
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[0].toMap().value("title").toString(), "File");
    EXPECT_EQ(menus[0].toMap().value("mnemonicTitle").toString(), "&File");
    const QVariantList file = menus[0].toMap().value("items").toList();
    // The count includes the two separators, which take up an index of their own: item 0 is the
    // server, item 1 a separator.
    ASSERT_EQ(file.size(), 7);
    const QVariantMap addServer = file[0].toMap();
    EXPECT_EQ(addServer.value("title").toString(), "Add MCP Server...");
    EXPECT_EQ(addServer.value("action").toString(), "addServer");
    EXPECT_EQ(addServer.value("shortcut").toString(), "Ctrl+N");
    EXPECT_TRUE(addServer.value("ownTarget").toBool());
    EXPECT_TRUE(file[1].toMap().value("separator").toBool());
    const QVariantMap undo = menus[1].toMap().value("items").toList()[0].toMap();
    EXPECT_FALSE(undo.value("ownTarget").toBool());
    // Undo is not one of the menu's own targets, so the enabling map has no entry for it at all,
    // not even a false one.
    EXPECT_FALSE(actions.enabling().contains("undo")) << "the focused text decides";
}

} // namespace
} // namespace velmo
