/*
 * Exercises the bridge between QML and the application store through the bridge's properties and
 * calls. Each test changes one side and reads the other: store setters are checked through
 * property(), and setProperty() is checked through the store. Null stands for "nothing presented"
 * in both directions. Several tests compare the store's revision before and after a write, which
 * shows whether the write counted as a change.
 */
#include "ui/bridge/StoreBridge.h"

#include "PrivateKeyring.h"
#include "TemporaryDirectory.h"
#include "platform/Text.h"
#include "store/testing/FakeStoreEnvironment.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velmo {
namespace {

// Each test gets its own home directory, fake environment, store and bridge. The members are built
// in this order and destroyed in reverse, which matters because each is made from the one before
// it.
class StoreBridgeShellTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    AppStore store{fakes.environment()};
    StoreBridge bridge{store};

    static MCPServer server() {
        MCPServer value;
        value.name = "GitHub";
        value.sourceClients = {"Claude Desktop", "Cursor"};
        return value;
    }
};

TEST_F(StoreBridgeShellTest, ClosingASheetClearsTheRecordItShowed) {
    store.setEditingServer(server());
    store.setPendingRemovalServer(server());
    const QVariantMap shown = bridge.property("pendingRemovalServer").toMap();
    EXPECT_EQ(shown.value("name").toString(), "GitHub");
    EXPECT_EQ(shown.value("sourceClients").toStringList(), (QStringList{"Claude Desktop", "Cursor"}));
    // A null variant is how a sheet reports that it has closed; it empties the optional record in
    // the store.
    bridge.setProperty("editingServer", QVariant::fromValue(nullptr));
    bridge.setProperty("pendingRemovalServer", QVariant::fromValue(nullptr));
    EXPECT_FALSE(store.editingServer());
    EXPECT_FALSE(store.pendingRemovalServer());
    // The revision is taken after both records are cleared, so that it measures only the write
    // that follows. A map in place of null must leave the store untouched.
    const AppStore::Revision before = store.revision();
    bridge.setProperty("editingServer", QVariantMap{{"name", "Fetch"}});
    EXPECT_EQ(store.revision(), before) << "a record is never made from QML";
}

TEST_F(StoreBridgeShellTest, TheHelpDocumentsAndSupportCategoriesReadAndSetByTheirQmlCase) {
    EXPECT_TRUE(bridge.property("presentedLegalDocument").isNull());
    store.setPresentedLegalDocument(LegalDocument::security);
    // An enumeration crosses the bridge as its integer, and an empty optional as null. The lines
    // below test the opposite direction with the support categories.
    EXPECT_EQ(bridge.property("presentedLegalDocument"), QVariant(static_cast<int>(LegalDocument::security)));
    bridge.setProperty("pendingSupportRequest", static_cast<int>(SupportRequestCategory::feature));
    EXPECT_EQ(store.pendingSupportRequest(), SupportRequestCategory::feature);
    bridge.setProperty("pendingSupportRequest", QVariant::fromValue(nullptr));
    EXPECT_FALSE(store.pendingSupportRequest());
}

TEST_F(StoreBridgeShellTest, ALoadedPreviewIsSetEvenBeforeItsScreenReadsIt) {
    EXPECT_TRUE(bridge.property("claudePreview").isNull());
    // The preview is empty on purpose: being loaded is told by non-null alone, whatever it
    // contains.
    store.setClaudePreview(ClientDeploymentPreview{});
    const QVariant preview = bridge.property("claudePreview");
    EXPECT_TRUE(preview.isValid());
    EXPECT_FALSE(preview.isNull());
}

TEST_F(StoreBridgeShellTest, TheIssueCountFollowsTheAttentionQueue) {
    // The spy has to exist before the status changes, or it would miss the signal.
    QSignalSpy counted(&bridge, SIGNAL(workspaceIssueCountChanged()));
    EXPECT_EQ(bridge.property("workspaceIssueCount").toInt(), 0);
    store.setDeploymentStatus(DeploymentStatus::pending);
    EXPECT_EQ(bridge.property("workspaceIssueCount").toInt(), 1);
    // At least one signal is asked for, not exactly one, so the bridge may announce the same
    // change more than once.
    EXPECT_GE(counted.count(), 1);
}

TEST_F(StoreBridgeShellTest, TheEntranceFlagIsTheStoresAndTellsNobody) {
    EXPECT_FALSE(bridge.property("hasPlayedAppEntrance").toBool());
    const AppStore::Revision before = store.revision();
    bridge.setProperty("hasPlayedAppEntrance", true);
    EXPECT_TRUE(store.hasPlayedAppEntrance());
    // The flag is stored, yet the revision stays the same, so setting it does not count as a
    // change of the store.
    EXPECT_EQ(store.revision(), before);
}

TEST_F(StoreBridgeShellTest, AddKeyOpensTheEditorForANewKey) {
    // Starts with a key being edited and an old prefilled name, the two leftovers that would turn
    // "add" into editing or prefilling the wrong key.
    ManagedSecretFields fields;
    fields.environmentName = "OPENAI_API_KEY";
    store.setEditingSecret(ManagedSecret(fields));
    store.setPrefilledSecretEnvironmentName("OLD_NAME");
    bridge.beginAddingSecret();
    EXPECT_TRUE(store.showSecretEditor());
    EXPECT_FALSE(store.editingSecret());
    EXPECT_FALSE(store.prefilledSecretEnvironmentName());
}

// The choices reach the store's operations, which let the pending item go
// once they are done. The key is a unique name in the private keyring.
TEST_F(StoreBridgeShellTest, TheRemovalChoicesLetThePendingItemGo) {
    // Skipped outside the private session so that the deletion below cannot reach the user's own
    // keyring.
    if (!testing::insidePrivateKeyringSession()) GTEST_SKIP() << "needs the private keyring of scripts/test-session";
    store.setPendingRemovalServer(server());
    bridge.confirmPendingServerRemoval();
    // Lets the work started by the choice finish on the fake runtime; the pending item is checked
    // only after that.
    fakes.runtime.runUntilIdle();
    EXPECT_FALSE(store.pendingRemovalServer());

    ManagedSecretFields fields;
    // A unique name keeps runs from meeting each other's entries, and the upper case gives it the
    // usual form of an environment name.
    fields.environmentName = Text::uppercased(testing::uniqueKeyringName("bridge_removal"));
    store.setPendingSecretDeletion(ManagedSecret(fields));
    store.setShowDeleteSecretWarning(true);
    bridge.deletePendingSecret();
    fakes.runtime.runUntilIdle();
    EXPECT_FALSE(store.pendingSecretDeletion());
    EXPECT_FALSE(store.showDeleteSecretWarning());
}

} // namespace
} // namespace velmo
