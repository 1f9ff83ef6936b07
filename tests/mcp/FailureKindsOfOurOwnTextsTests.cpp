// The classifier reads the sentences that our own layers put into a failed
// health check: command resolution, the keyring batch read before a check,
// the stdio probe and the session. Those sentences are taken here from the
// code that makes them, so a reworded sentence that the classifier no longer
// recognises fails this test instead of silently showing "is offline".

#include "mcp/HealthCheckSecrets.h"
#include "mcp/MCPRuntimeProbe.h"
#include "mcp/MCPSessionError.h"
#include "mcp/ServerFailureClassifier.h"
#include "platform/ResolvedCommand.h"

#include "MCPTestFixtures.h"
#include "TemporaryDirectory.h"
#include "platform/SecretBackend.h"
#include "platform/Subprocess.h"
#include "secrets/KeychainError.h"
#include "workspace/CanonicalMCPServer.h"
#include "workspace/WorkspaceIssueBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmo {
namespace {

using Kind = ServerFailureKind;

// A row pairs a sentence with the kind it must give. The sentence is made while the table is being
// built, so the code under test has already run for every row before the first one is classified.
// `command` is needed beside it because some sentences do not contain the path that the expected
// payload names.
struct OwnText {
    const char* description;
    std::string detail;
    std::string command;
    Kind expected;
};

// Kind and payload are compared separately, so an unresolvable path that names the wrong path
// fails even though its kind is right. The expectations are not fatal: one bad row still lets the
// later rows run, and the trace shows which sentence was at fault.
void expectKinds(const std::vector<OwnText>& rows) {
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.description) + ": " + row.detail);
        const Kind kind = ServerFailureClassifier::classify(row.detail, row.command, "");
        EXPECT_EQ(kind.kind(), row.expected.kind());
        EXPECT_EQ(kind.payload(), row.expected.payload());
    }
}

// What the keyring batch read reports for a server whose one secret could
// not be read because `reader` failed the way given.
std::string keyringFailureOf(const KeychainSecretStore::ValueReader& reader) {
    // The binding holds the keyring name first and the environment variable second. With a single
    // binding, the outcome of `reader` alone decides the message.
    CanonicalMCPServer server;
    server.name = "github";
    server.secretBindings = {{"GITHUB_TOKEN", "GITHUB_PERSONAL_ACCESS_TOKEN"}};
    // If the read unexpectedly succeeds, "(read)" takes the place of the sentence and shows up in
    // the trace, where dereferencing the empty optional would be undefined.
    return HealthCheckSecrets::read(server, reader).failureMessage.value_or("(read)");
}

// The payload comes from different places: for a missing runtime it is the runtime's name,
// "Node.js" and not the command "npx", and for a command that was not found it is the path. An
// empty command keeps the same kind with an empty payload.
TEST(FailureKindsOfOurOwnTextsTest, CommandResolutionSentences) {
    expectKinds({
        {"Node.js missing", ResolutionFailure::runtimeNotInstalled("Node.js").message(), "npx",
         Kind::runtimeNotInstalled("Node.js")},
        {"Python missing", ResolutionFailure::runtimeNotInstalled("Python").message(), "uvx",
         Kind::runtimeNotInstalled("Python")},
        {"command not found", ResolutionFailure::commandNotFound("/opt/tools/server").message(), "/opt/tools/server",
         Kind::unresolvablePath("/opt/tools/server")},
        {"no command at all", ResolutionFailure::commandNotFound("").message(), "", Kind::unresolvablePath("")},
    });
}

// Three different outcomes of the reader, an empty optional and two exception types, must all end
// in the same kind. The last row skips the batch read and classifies the backend's sentence by
// itself, so it must be recognised with or without what the read makes of it.
TEST(FailureKindsOfOurOwnTextsTest, KeyringSentencesBeforeACheck) {
    expectKinds({
        {"no item of that name", keyringFailureOf([](const std::string&) { return std::nullopt; }), "npx",
         Kind::keychainNotAuthorised()},
        {"the user dismissed the prompt",
         keyringFailureOf([](const std::string&) -> std::optional<std::string> {
             // A lambda that only throws would be deduced to return void, which does not fit a
             // reader that returns an optional string, hence the explicit return type.
             throw KeychainError(KeychainError::userCancelled);
         }),
         "npx", Kind::keychainNotAuthorised()},
        {"no keyring running",
         keyringFailureOf([](const std::string&) -> std::optional<std::string> {
             throw SecretBackendError(SecretBackendError::Kind::noKeyring, std::string(SecretBackend::noKeyringMessage));
         }),
         "npx", Kind::keychainNotAuthorised()},
        {"the keyring's own sentence alone", std::string(SecretBackend::noKeyringMessage), "npx",
         Kind::keychainNotAuthorised()},
    });
}

// Each what() points into a temporary error, which is fine here because `detail` copies the text
// before the temporary is destroyed. In the "could not start" row neither argument mentions npx,
// so the payload has to come from `command`.
TEST(FailureKindsOfOurOwnTextsTest, SessionSentences) {
    expectKinds({
        {"not running", MCPSessionError::notStarted("files").what(), "npx", Kind::crashed()},
        {"could not start", MCPSessionError::startFailed("files", "No such file or directory.").what(), "npx",
         Kind::unresolvablePath("npx")},
        {"timed out", MCPSessionError::timedOut("files", "tools/list").what(), "npx", Kind::crashed()},
        {"refused for want of a key", MCPSessionError::rejected("files", "Unauthorized").what(), "npx",
         Kind::missingCredential()},
    });
}

// Runs a real probe against the fake server script, with the parts of command lookup that depend
// on the user's setup replaced: an empty temporary home, no bundled runtime and no PATH from a
// login shell.
class ProbeSentencesTest : public ::testing::Test {
protected:
    ProbeSentencesTest() {
        probe.resolver.home = home.path();
        probe.resolver.processEnvironment = Subprocess::currentEnvironment();
        probe.resolver.bundledRuntimeBin = std::nullopt;
        probe.resolver.loginShellPATH = [] { return std::optional<std::string>(); };
        // This limit ends the row whose server never answers, so it also sets how long that row
        // takes. Python has to start and reply within it in the other rows, or they would report a
        // timeout instead of what the server said.
        probe.timeout = 1.0;
    }

    // A probe that turns out healthy is reported here and then yields "(healthy)", so the table
    // can still be completed and the other rows checked.
    std::string failureOf(const std::vector<std::string>& flags, const std::string& workingDirectory = "") {
        const auto result = probe.probe(testing::python, testing::fakeServerArguments(flags), workingDirectory, {},
                                        [] { return false; }, [] {}, {});
        EXPECT_FALSE(result.healthy);
        return result.failureReason.value_or("(healthy)");
    }

    testing::TemporaryDirectory home;
    MCPRuntimeProbe probe;
};

// The first two rows exit with the same status 1 and differ only in stderr: silence counts as a
// crash, a named missing key as a missing credential. When the working folder is gone, the payload
// is still the command and not the folder.
TEST_F(ProbeSentencesTest, ProbeFailuresClassifyByWhatTheServerSaid) {
    expectKinds({
        {"exits silently", failureOf({"--exit-at-start", "1"}), testing::python, Kind::crashed()},
        {"exits naming a missing key", failureOf({"--stderr", "Error: GITHUB_TOKEN is missing", "--exit-at-start", "1"}),
         testing::python, Kind::missingCredential()},
        {"refuses initialize", failureOf({"--initialize-error", "Unauthorized"}), testing::python,
         Kind::missingCredential()},
        {"never answers", failureOf({"--silent"}), testing::python, Kind::crashed()},
        {"its working folder is gone", failureOf({}, (home / "gone").string()), testing::python,
         Kind::unresolvablePath(testing::python)},
    });
}

// Follows a detail through the issue builder with the real classifier plugged in as its headline
// function. The title depends on the detail, while the detail itself must reach the issue
// unchanged. Only the missing runtime gives a title without the server's name.
TEST(FailureKindsOfOurOwnTextsTest, IssuesTakeTheirTitleFromTheRealClassifier) {
    MCPServer row;
    row.name = "github";
    row.isActive = true;
    row.health = HealthState::offline;
    row.lastCheckedAt = std::chrono::system_clock::now();
    const std::vector<std::pair<std::string, std::string>> cases{
        {keyringFailureOf([](const std::string&) { return std::nullopt; }), "github needs keyring access"},
        {ResolutionFailure::runtimeNotInstalled("Node.js").message(), "Node.js is not installed"},
        {"Error: Invalid API key", "github needs an API key"},
        {"The server exited immediately (status 1).", "github is offline"},
    };
    for (const auto& [detail, title] : cases) {
        SCOPED_TRACE(detail);
        row.healthDetail = detail;
        const auto issues = WorkspaceIssueBuilder::build({row}, {}, {}, ServerFailureClassifier::failureHeadline);
        // Fatal on purpose of the indexing below: with no issue, issues[0] would read past the
        // end.
        ASSERT_EQ(issues.size(), 1u);
        EXPECT_EQ(issues[0].title, title);
        EXPECT_EQ(issues[0].detail, detail);
    }
}

} // namespace
} // namespace velmo
