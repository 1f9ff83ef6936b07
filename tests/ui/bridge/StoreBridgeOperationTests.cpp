// The bridge's operations as QML calls them, by name with texts and ids,
// reaching a real store on a temporary home; and records read back in
// QML's terms.
#include "ui/bridge/StoreBridge.h"

#include "TemporaryDirectory.h"
#include "store/testing/FakeStoreEnvironment.h"

#include <QMetaObject>
#include <functional>
#include <gtest/gtest.h>

namespace velmo {
namespace {

// The members are built in the order they are written, each from the one before: the folder, the
// fakes on that folder, the store on the fakes' environment and the bridge on the store. They are
// destroyed in reverse, so the bridge goes before the store it was built on, and the folder goes
// last. Keep this order when adding a member.
class StoreBridgeOperationTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    AppStore store{fakes.environment()};
    StoreBridge bridge{store};

    // The operations take an id as text, so the tests turn a record's UUID into the same text form
    // that the store's ids print as.
    static QString idOf(const UUID& id) { return QString::fromStdString(id.text()); }
};

TEST_F(StoreBridgeOperationTest, OperationsCalledByNameReachTheStore) {
    MCPServer github;
    github.name = "GitHub";
    // The records go into the store before the table runs, because an operation that takes an id
    // has no effect when no record has that id, as the next test shows.
    store.setServers({github});
    ManagedSecretFields fields;
    fields.environmentName = "OPENAI_API_KEY";
    const ManagedSecret secret(fields);
    store.setManagedSecrets({secret});
    ManagedPromptFields promptFields;
    promptFields.name = "Review";
    const ManagedPrompt prompt(promptFields);
    store.setPrompts({prompt});
    CanonicalProfile profile;
    profile.name = "Focus";
    store.setProfiles({profile});

    // Each row pairs a call by name with a check of the state it should leave in the store. The
    // rows share one store and nothing is reset between them, so a row must check state of its own
    // and not something an earlier row already left behind.
    const struct {
        const char* operation;
        std::function<bool(QObject&)> call;
        std::function<bool()> reached;
    } rows[] = {
        {"beginAddingSecret(name)",
         [](QObject& b) { return QMetaObject::invokeMethod(&b, "beginAddingSecret", Q_ARG(QString, "GITHUB_TOKEN")); },
         [&] { return store.showSecretEditor() && store.prefilledSecretEnvironmentName() == "GITHUB_TOKEN"; }},
        {"beginEditingSecret(id)",
         [&](QObject& b) { return QMetaObject::invokeMethod(&b, "beginEditingSecret", Q_ARG(QString, idOf(secret.id))); },
         [&] { return store.editingSecret() && store.editingSecret()->id == secret.id; }},
        {"requestDeleteSecret(id)",
         [&](QObject& b) { return QMetaObject::invokeMethod(&b, "requestDeleteSecret", Q_ARG(QString, idOf(secret.id))); },
         [&] { return store.pendingSecretDeletion().has_value(); }},
        {"beginAttachingSecret(id)",
         [&](QObject& b) { return QMetaObject::invokeMethod(&b, "beginAttachingSecret", Q_ARG(QString, idOf(secret.id))); },
         [&] { return store.attachingSecret().has_value(); }},
        {"requestServerRemoval(id)",
         [&](QObject& b) { return QMetaObject::invokeMethod(&b, "requestServerRemoval", Q_ARG(QString, idOf(github.id()))); },
         [&] { return store.pendingRemovalServer() && store.pendingRemovalServer()->name == "GitHub"; }},
        {"beginEditingPrompt(id)",
         [&](QObject& b) { return QMetaObject::invokeMethod(&b, "beginEditingPrompt", Q_ARG(QString, idOf(prompt.id))); },
         [&] { return store.editingPrompt() && store.editingPrompt()->name == "Review"; }},
        {"beginUsingPrompt(id)",
         [&](QObject& b) { return QMetaObject::invokeMethod(&b, "beginUsingPrompt", Q_ARG(QString, idOf(prompt.id))); },
         [&] { return store.renderingPrompt().has_value(); }},
        {"beginEditingProfile(id)",
         [&](QObject& b) { return QMetaObject::invokeMethod(&b, "beginEditingProfile", Q_ARG(QString, idOf(profile.id))); },
         [&] { return store.editingProfile() && store.editingProfile()->name == "Focus"; }},
        {"beginResolvingMissingSecret(name)",
         [](QObject& b) { return QMetaObject::invokeMethod(&b, "beginResolvingMissingSecret", Q_ARG(QString, "LINEAR_KEY")); },
         [&] { return store.resolvingMissingSecretName() == "LINEAR_KEY" && store.selection() == AppSection::secrets; }},
        {"completeOnboarding(section)",
         [](QObject& b) {
             // The section crosses as its int value, the form in which the bridge also gives the
             // selection to QML. The argument type is part of the lookup by name.
             return QMetaObject::invokeMethod(&b, "completeOnboarding", Q_ARG(int, static_cast<int>(AppSection::servers)));
         },
         [&] { return !store.showOnboarding() && store.selection() == AppSection::servers; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.operation);
        // invokeMethod returns false when no method has that name and those argument types. True
        // says only that the call was made, which is why the store's state is checked separately.
        // The assert ends the whole test, so the rows after a missing operation do not run.
        ASSERT_TRUE(row.call(bridge)) << "the bridge has the operation";
        EXPECT_TRUE(row.reached());
    }
}

TEST_F(StoreBridgeOperationTest, AnIdNoRecordHasChangesNothing) {
    // The revision stands for the whole store here: if it is the same after the calls, no field
    // has to be compared one by one.
    const AppStore::Revision before = store.revision();
    for (const char* operation : {"beginEditingSecret", "requestDeleteSecret", "beginEditingPrompt", "deleteProfile",
                                  "requestServerRemoval", "removeSkill", "openWorkspaceIssue"}) {
        SCOPED_TRACE(operation);
        // The call itself must succeed, since the operation exists; it is the lookup of the id
        // that finds nothing. Without this check a misspelt name would also leave the store
        // unchanged and the test would pass for the wrong reason.
        EXPECT_TRUE(QMetaObject::invokeMethod(&bridge, operation, Q_ARG(QString, "not-an-id")));
    }
    // This compares once, after all the calls, so a failure here does not tell which operation
    // changed the store.
    EXPECT_EQ(store.revision(), before);
}

// Reveal opens the file manager on the folder of the detail the inspector
// shows, and only while that detail is the selected skill's.
TEST_F(StoreBridgeOperationTest, RevealShowsOnlyTheSelectedSkillsOwnFolder) {
    // The test makes no explicit selection. Alpha is the one skill in the store, and the second
    // half passes only if the bridge takes it as the selected one.
    ManagedSkill alpha;
    alpha.name = "alpha";
    store.setSkills({alpha});
    SkillDetail other;
    other.name = "beta";
    other.directoryURL = home.path() / ".corvane/skills/beta";
    store.setSelectedSkillDetail(other);
    bridge.revealSelectedSkillFolder();
    EXPECT_TRUE(fakes.opener.requests.empty()) << "the held detail is another skill's";

    SkillDetail own;
    own.name = "alpha";
    own.directoryURL = home.path() / ".corvane/skills/alpha";
    store.setSelectedSkillDetail(own);
    bridge.revealSelectedSkillFolder();
    using Request = RecordingOpener::Request;
    // Comparing the full list of requests proves two things at once: the second call revealed
    // alpha's folder, and the first call added nothing before it.
    EXPECT_EQ(fakes.opener.requests, std::vector<Request>({{Request::Kind::reveal, own.directoryURL.string()}}));
}

// One record of each kind the screens read, through the property that
// shows it: every field arrives, computed ones included.
TEST_F(StoreBridgeOperationTest, RecordsRoundTripInQMLTerms) {
    ManagedSecretFields fields;
    fields.environmentName = "OPENAI_API_KEY";
    fields.allowedClients = {"Cursor"};
    // Three days ahead is near enough to count as expiring soon. The test sets no such flag, so
    // the true read below has to be computed from this date.
    fields.expiresAt = std::chrono::system_clock::now() + std::chrono::hours(24 * 3);
    store.setEditingSecret(ManagedSecret(fields));
    const QVariantMap secret = bridge.property("editingSecret").toMap();
    EXPECT_EQ(secret.value("allowedClients").toStringList(), QStringList{"Cursor"});
    EXPECT_TRUE(secret.value("isExpiringSoon").toBool());

    ManagedPromptFields promptFields;
    promptFields.body = "Review {file}";
    store.setEditingPrompt(ManagedPrompt(promptFields));
    EXPECT_EQ(bridge.property("editingPrompt").toMap().value("body").toString(), "Review {file}");

    SecurityAuditReport report;
    SecurityAuditFinding finding;
    finding.clientName = "Cursor";
    // An enum reaches QML as the label a person reads, not as its number or its case name:
    // authorizationHeader arrives as "Authorization header".
    finding.exposure = SecurityAuditFinding::Exposure::authorizationHeader;
    report.findings = {finding};
    store.setAuditReport(report);
    const QVariantList findings = bridge.property("auditReport").toMap().value("findings").toList();
    // The assert guards the index on the next line, since reading the first element of an empty
    // list is undefined.
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0].toMap().value("exposure").toString(), "Authorization header");

    ClientDeploymentPreview preview;
    preview.clientName = "Cursor";
    preview.missingKeychainSecretNames = {"GITHUB_TOKEN"};
    store.setGenericClientPreview(preview);
    const QVariantMap shown = bridge.property("genericClientPreview").toMap();
    EXPECT_EQ(shown.value("clientName").toString(), "Cursor");
    EXPECT_EQ(shown.value("missingKeychainSecretNames").toStringList(), QStringList{"GITHUB_TOKEN"});

    store.setOnboardingProgress({OnboardingImportProgress("backup", "Backup", "", OnboardingImportProgress::State::running)});
    // value(0) gives an empty variant when the list is empty, so a missing record fails the
    // comparison with an empty text instead of crashing the test.
    EXPECT_EQ(bridge.property("onboardingProgress").toList().value(0).toMap().value("state").toString(), "In progress");

    store.setSkillURLInstallStatus(SkillURLInstallStatus::failure("Not a skill"));
    EXPECT_EQ(bridge.property("skillURLInstallStatus").toMap().value("kind").toString(), "failure");
    EXPECT_EQ(bridge.property("skillURLInstallStatus").toMap().value("message").toString(), "Not a skill");

    // A map keyed by client name stays a map in QML, with the name as its key and the mode as
    // text.
    store.setClientRoutingModes({{"Cursor", ClientRoutingMode::routed}});
    EXPECT_EQ(bridge.property("clientRoutingModes").toMap().value("Cursor").toString(), "routed");

    // Nothing above sets the permission, so this reads the value the store starts with.
    EXPECT_TRUE(bridge.property("secretNotificationPermission").toString() == "unknown");
}

TEST_F(StoreBridgeOperationTest, AttachableServersAreSortedByNameStably) {
    MCPServer zed, alpha, alphaAgain;
    zed.name = "zed";
    alpha.name = "Alpha";
    alphaAgain.name = "alpha";
    // "zed" goes in first, so a bridge that passed the store's order on unchanged would fail.
    // "Alpha" goes in before "alpha" and must come out before it.
    store.setServers({zed, alpha, alphaAgain});
    QStringList names;
    for (const QVariant& server : bridge.attachableServers()) names.append(server.toMap().value("name").toString());
    EXPECT_EQ(names, (QStringList{"Alpha", "alpha", "zed"})) << "equal names keep the store's order";
}

TEST_F(StoreBridgeOperationTest, CodexAndTerminalClientsHaveNoApplicationToRestart) {
    // The test puts no clients in the store, so the answer rests on the name that is passed in.
    for (const char* client : {"OpenAI Codex", "Claude Code", "Devin Desktop"}) {
        SCOPED_TRACE(client);
        EXPECT_TRUE(bridge.restartCandidateAppNames(client).isNull());
    }
}

} // namespace
} // namespace velmo
