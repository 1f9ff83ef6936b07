// Names and values from the user's data are shown as they are written: the
// Linux word table rewrites the system's own sentences only, so a server
// named "Finder", a prompt named "macOS 15 checklist", a server named
// "Option-Pricing" and a tag with "⌘" keep every character on each surface
// that shows them, while the sentence around them is in this platform's words.
#include "TemporaryDirectory.h"
#include "platform/PlatformTerms.h"
#include "secrets/KeychainSecretStore.h"
#include "store/AppStore.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "ui/bridge/BridgeValue.h"
#include "ui/clients/DeploymentPreviewContent.h"
#include "ui/overview/OverviewTileValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmo {
namespace {

// Names that hold every word the table would rewrite in a system text.
const std::vector<std::string> userNames{"Finder", "macOS 15 checklist", "Option-Pricing", "\u2318 Shortcuts",
                                         "Keychain Sync", "the Mac mini farm"};

// An empty or invalid QVariant turns into an empty string here, so a surface that lost its title
// fails the search for the name with a readable message.
std::string shown(const QVariant& value) { return value.toString().toStdString(); }

// Pairs a label for failure messages with a function from a name to the text shown, so one loop
// can run each name through each surface without knowing how that surface is fed.
struct Surface {
    const char* description;
    // What the surface shows for a value holding the name.
    std::function<std::string(const std::string& name)> show;
};

class UserDataKeepsItsWordsTest : public ::testing::Test {
protected:
    // Declaration order is construction order: the fakes need the home's path and the store needs
    // the fakes' environment. Destruction runs the other way, so the store goes before the
    // directory under it.
    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    AppStore store{fakes.environment()};

    // The title carries the user's name untouched, while the detail is a system sentence sent
    // through the word table. The surfaces below read the title back, so a table applied to the
    // whole record would show up there.
    ActivityEvent activity(const std::string& name) {
        ActivityEvent event;
        event.title = name + " signed in";
        event.detail = PlatformTerms::localize("OAuth token stored in your Keychain");
        return event;
    }

    // Builds the list afresh for the running test. Several functions capture the fixture and write
    // to its store, so they must be called while the fixture lives, and a call leaves its activity
    // or prompts behind for the next one.
    std::vector<Surface> surfaces() {
        return {
            {"the activity record QML reads",
             [this](const std::string& name) {
                 return shown(BridgeValue::toVariant(activity(name)).toMap().value("title"));
             }},
            {"a workspace issue record",
             [](const std::string& name) {
                 WorkspaceIssue issue{.title = name + " is offline", .target = WorkspaceIssueTarget::discovery()};
                 return shown(BridgeValue::toVariant(issue).toMap().value("title"));
             }},
            {"the overview's recent activity",
             [this](const std::string& name) {
                 store.setActivity({activity(name)});
                 return shown(OverviewTileValues::recentActivity(store).value(0).toMap().value("title"));
             }},
            {"the overview's search",
             [this](const std::string& name) {
                 // The prompt is searched for by its own full name, so the row wanted is the one
                 // whose title holds that name.
                 ManagedPromptFields fields;
                 fields.name = name;
                 store.setPrompts({ManagedPrompt(fields)});
                 store.setSearchText(name);
                 const QVariantList rows = OverviewTileValues::searchRows(store);
                 // A search can give rows besides the prompt's, so the first title that contains
                 // the name is taken rather than row 0.
                 for (const QVariant& row : rows)
                     if (row.toMap().value("title").toString().contains(QString::fromStdString(name)))
                         return shown(row.toMap().value("title"));
                 // Reached when no title holds the name. The text returned then lacks it too, so
                 // the test fails and prints either the first title found or the mark for an empty
                 // result.
                 return rows.isEmpty() ? std::string("(no row)") : shown(rows.value(0).toMap().value("title"));
             }},
            {"a preview's updated servers",
             [](const std::string& name) {
                 PreviewFacts facts;
                 facts.clientName = "Cursor";
                 facts.changed = true;
                 facts.deployedServerCount = 1;
                 facts.overwrittenServerNames = {name};
                 return DeploymentPreviewContent(facts).changeRows().at(0).detail;
             }},
            {"a preview's skipped servers",
             [](const std::string& name) {
                 PreviewFacts facts;
                 facts.clientName = "Cursor";
                 // The change flag stays at its default here: the attention row has to come from
                 // the skipped name alone.
                 facts.skippedServerNames = {name};
                 return DeploymentPreviewContent(facts).attentionRows().at(0).detail;
             }},
            {"a preview's remote keys",
             [](const std::string& name) {
                 PreviewFacts facts;
                 facts.clientName = "Cursor";
                 facts.externalEnvironmentSecretNames = {name};
                 return DeploymentPreviewContent(facts).attentionRows().at(0).detail;
             }},
            {"the launcher's missing key sentence",
             [](const std::string& name) { return KeychainSecretAccessFailure::missing().message(name); }},
        };
    }
};

// Eight surfaces times six names give 48 checks. The name is looked for inside the text, not
// compared with it, because some surfaces wrap it in a sentence. A failed expectation does not
// stop the loop, so one run reports each pair that breaks.
TEST_F(UserDataKeepsItsWordsTest, EverySurfaceShowsTheNameAsWritten) {
    for (const Surface& surface : surfaces()) {
        for (const std::string& name : userNames) {
            SCOPED_TRACE(std::string(surface.description) + " with " + name);
            const std::string text = surface.show(name);
            EXPECT_NE(text.find(name), std::string::npos) << text;
        }
    }
}

// The sentences around the names are the system's and still follow the table.
TEST_F(UserDataKeepsItsWordsTest, TheSentenceAroundTheNameIsInThisPlatformsWords) {
    // Whole sentences are compared here, so both halves are held at once: "Finder" stays, and the
    // words around it speak of the keyring.
    PreviewFacts facts;
    facts.clientName = "Cursor";
    facts.externalEnvironmentSecretNames = {"Finder"};
    EXPECT_EQ(DeploymentPreviewContent(facts).attentionRows().at(0).detail,
              "Add Finder as Velmo API keys and the worker delivers them from keyring when Cursor connects. No shell "
              "or environment setup.");
    EXPECT_EQ(KeychainSecretAccessFailure::missing().message("Option-Pricing"),
              "Keyring secret Option-Pricing is missing.");
    // The reason given to the failure is kept as written too: "macOS 15 said no" comes out
    // unchanged after the reworded sentence.
    EXPECT_EQ(KeychainSecretAccessFailure::unavailable("macOS 15 said no").message("Finder"),
              "Keyring secret Finder could not be read: macOS 15 said no");
    EXPECT_EQ(PlatformTerms::sentence("{} saved to macOS Keychain.", {"Finder"}), "Finder saved to system keyring.");
    // The first value is itself "{}". If filling searched its own output again, the second value
    // would land in that text and give "Option-A and {} on this computer". Each hole of the
    // template has to be filled once, left to right.
    EXPECT_EQ(PlatformTerms::sentence("{} and {} on this Mac", {"{}", "Option-A"}), "{} and Option-A on this computer")
        << "a value holding the hole mark goes in once, as it is";
}

} // namespace
} // namespace velmo
