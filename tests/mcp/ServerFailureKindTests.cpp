/*
 * Checks how the recorded failure of a server becomes a kind, and how that kind becomes text for
 * the user. classify works from the detail, the command and the URL, while failureKind first
 * decides from a whole MCPServer row whether there is a failure to report at all. summary and
 * direction then word the kind for a given server name, and failureHeadline goes from a row
 * straight to the summary. The larger tests are tables in which each row pins one rule or edge
 * case.
 */
#include "mcp/ServerFailureClassifier.h"
#include "mcp/ServerFailureKind.h"
#include "workspace/MCPServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velmo {

// GoogleTest finds this overload through the namespace of its argument, so it must stand in velmo
// itself and not in the unnamed namespace below. A failed comparison then shows the payload too,
// as in "kind", a number and ":3000" in quotes.
void PrintTo(const ServerFailureKind& kind, std::ostream* out) {
    *out << "kind " << static_cast<int>(kind.kind()) << " \"" << kind.payload() << "\"";
}

namespace {

using Kind = ServerFailureKind;

// The rows for remote servers give the address as command and as url, apart from the first, which
// pairs npx with a remote url.
struct ClassificationCase {
    const char* description;
    std::optional<std::string> detail;
    std::string command;
    std::string url;
    // Includes the payload. For a local address it is the port with its colon, or the host in its
    // original spelling when there is no port: localhost:3000 gives ":3000" and LOCALHOST gives
    // "LOCALHOST". For a path it is the command.
    ServerFailureKind expected;
};

// Some details fit several rules, so the rows fix their order. "Keychain access denied (401)" on a
// remote server would ask for a sign-in by its 401, but the keychain rule comes first and wins.
// What no rule claims is crashed.
TEST(ServerFailureClassifierTest, ClassifiesDetailsByTheFirstMatchingRule) {
    // This host is not local, so a refused connection to it is crashed, while the same detail for
    // localhost:3000 is dependencyNotRunning.
    const std::string remote = "https://mcp.example.com/mcp";
    // The same words mean different things by transport: "Invalid API key" is a missing credential
    // on a stdio server and a needed sign-in on a remote one. "Ruby is not installed" matches no
    // runtime rule, so only the words "no such file or directory" make its row an unresolvable
    // path.
    const std::vector<ClassificationCase> cases = {
        {"the keychain rule comes before the 401 rule", "Keychain access denied (401)", "npx", remote,
         Kind::keychainNotAuthorised()},
        {"our own keyring texts count as keychain texts",
         "Required keyring secret GITHUB_TOKEN is missing.", "npx", "",
         Kind::keychainNotAuthorised()},
        {"401 on a remote server asks for a sign-in", "HTTP 401", remote, remote,
         Kind::needsAuthorization()},
        {"401 alone on a stdio server is no credential rejection", "HTTP 401", "npx", "",
         Kind::crashed()},
        {"invalid api key on a stdio server", "Error: Invalid API key", "npx", "",
         Kind::missingCredential()},
        {"invalid api key on a remote server", "Error: Invalid API key", remote, remote,
         Kind::needsAuthorization()},
        {"unauthorized alone on a stdio server", "Unauthorized", "npx", "", Kind::missingCredential()},
        {"a credential word without a rejection word", "token refreshed, then exited", "npx", "",
         Kind::crashed()},
        {"connection refused on localhost with a port", "Connection refused",
         "http://localhost:3000/mcp", "http://localhost:3000/mcp",
         Kind::dependencyNotRunning(":3000")},
        {"a loopback address without a port keeps the host", "could not connect to the server",
         "http://127.0.0.1/mcp", "http://127.0.0.1/mcp", Kind::dependencyNotRunning("127.0.0.1")},
        {"a local host in capitals keeps its spelling", "connection refused", "http://LOCALHOST/mcp",
         "http://LOCALHOST/mcp", Kind::dependencyNotRunning("LOCALHOST")},
        {"an IPv6 loopback with a port", "connection refused", "http://[::1]:8080",
         "http://[::1]:8080", Kind::dependencyNotRunning(":8080")},
        {"refusal on a host that is not local", "Connection refused", remote, remote,
         Kind::crashed()},
        {"refusal with no URL", "connection refused", "npx", "", Kind::crashed()},
        {"the Node.js resolution failure", "Node.js is not installed, so this server cannot start.",
         "npx", "", Kind::runtimeNotInstalled("Node.js")},
        {"the Python resolution failure", "Python is not installed, so this server cannot start.",
         "uvx", "", Kind::runtimeNotInstalled("Python")},
        {"the command-not-found resolution failure",
         "\u201C/opt/tools/server\u201D could not be found on this computer.", "/opt/tools/server",
         "", Kind::unresolvablePath("/opt/tools/server")},
        {"an unnamed runtime falls through to the later rules",
         "Ruby is not installed; no such file or directory", "ruby", "",
         Kind::unresolvablePath("ruby")},
        {"an unnamed runtime with nothing else", "Ruby is not installed", "ruby", "", Kind::crashed()},
        {"the detail is compared in lower case", "NO COMMAND TO RUN", "", "",
         Kind::unresolvablePath("")},
        {"no detail at all", std::nullopt, "npx", "", Kind::crashed()},
    };
    for (const auto& row : cases) {
        // The rows share one assertion, so without this trace a failure would not say which row it
        // came from.
        SCOPED_TRACE(row.description);
        EXPECT_EQ(ServerFailureClassifier::classify(row.detail, row.command, row.url), row.expected);
    }
}

struct RowCase {
    const char* description;
    // False leaves lastCheckedAt unset. Such a row reports no failure, even when it is offline
    // with "Unauthorized" as its detail.
    bool checked;
    HealthState health;
    bool isActive;
    std::string command;
    std::optional<std::string> detail;
    // std::nullopt means that there is nothing to report, which is not the same as crashed: an
    // active offline row without a detail is crashed.
    std::optional<ServerFailureKind> expected;
};

// A RowCase has no url, so a remote server is recognisable here only by the address in its
// command.
MCPServer row(const RowCase& values) {
    MCPServer server;
    server.name = "files";
    server.command = values.command;
    server.isActive = values.isActive;
    server.health = values.health;
    server.healthDetail = values.detail;
    if (values.checked) server.lastCheckedAt = std::chrono::system_clock::now();
    return server;
}

TEST(ServerFailureClassifierTest, FailureKindOfAnInventoryRow) {
    const std::string remote = "https://mcp.example.com/mcp";
    const std::vector<RowCase> cases = {
        {"never checked", false, HealthState::offline, true, "npx -y x", "Unauthorized", std::nullopt},
        {"healthy", true, HealthState::healthy, true, remote, "HTTP 401", std::nullopt},
        {"active without a detail", true, HealthState::offline, true, "npx -y x", std::nullopt,
         Kind::crashed()},
        {"remote address in the command field", true, HealthState::warning, true, remote, "HTTP 401",
         Kind::needsAuthorization()},
        {"a scheme in capitals is not an address", true, HealthState::warning, true,
         "HTTPS://mcp.example.com/mcp", "HTTP 401", Kind::crashed()},
        {"inactive and needing a sign-in", true, HealthState::offline, false, remote, "HTTP 401",
         Kind::needsAuthorization()},
        {"inactive with any other failure", true, HealthState::offline, false, "npx -y x",
         "Invalid API key", std::nullopt},
    };
    for (const auto& values : cases) {
        SCOPED_TRACE(values.description);
        EXPECT_EQ(ServerFailureClassifier::failureKind(row(values)), values.expected);
    }
}

TEST(ServerFailureClassifierTest, HeadlineIsTheSummaryForTheRowName) {
    // row() reads neither the description nor the expected kind, so those two fields play no part
    // here. It also supplies the name "files" that opens the headline.
    MCPServer server = row({"", true, HealthState::offline, true, "npx", "Invalid API key", {}});
    EXPECT_EQ(ServerFailureClassifier::failureHeadline(server), "files needs an API key");
    // Only the health changes. The old detail is still in place, so this shows that a recovered
    // server gets no headline from it.
    server.health = HealthState::healthy;
    EXPECT_EQ(ServerFailureClassifier::failureHeadline(server), std::nullopt);
}

// Both texts are compared in full, so a change of wording in ServerFailureKind has to be repeated
// in the table.
struct TextCase {
    const char* description;
    ServerFailureKind kind;
    std::string summary;
    std::string direction;
};

// Some texts use the payload and others the server's name: those for dependencyNotRunning(":3000")
// never mention files, while those for missingCredential both begin with it.
TEST(ServerFailureKindTest, SummariesAndDirectionsUseThisPlatformsWords) {
    const std::vector<TextCase> cases = {
        {"dependency not running", Kind::dependencyNotRunning(":3000"),
         "Waiting for your server on :3000",
         "Nothing is listening on :3000. That address is on this computer, so the process serving "
         "it is one you start yourself; Velmo connects to it but never runs it. Start it, then "
         "Check."},
        {"unresolvable path", Kind::unresolvablePath("bin/server"), "files's command was not found",
         "bin/server is not at that path. Edit files and give the absolute path, because a "
         "relative one resolves against Velmo rather than your shell."},
        {"unresolvable path without a command", Kind::unresolvablePath(""),
         "files's command was not found",
         "No command is recorded for files. Edit it and give the absolute path to the binary."},
        {"runtime not installed", Kind::runtimeNotInstalled("Node.js"), "Node.js is not installed",
         "Node.js is not installed. Install it the usual way and Check: Velmo already resolves "
         "nvm, Homebrew and ~/.local/bin, so it does not need to be on the PATH a file "
         "manager-launched app inherits."},
        {"missing credential", Kind::missingCredential(), "files needs an API key",
         "files answered, then refused for want of a credential. Add the key it expects and Velmo "
         "injects it at launch, so the value never enters a config file."},
        {"needs authorization", Kind::needsAuthorization(), "files needs you to sign in",
         "files issues credentials only through a browser sign-in, so there is no key to paste. "
         "Sign in once and Velmo keeps the token in your keyring, refreshing it without asking "
         "again."},
        {"keychain not authorised", Kind::keychainNotAuthorised(), "files needs keyring access",
         "The key exists but the system keyring has not released it to Velmo. Unlock the keyring "
         "when it asks, then Check."},
        {"crashed", Kind::crashed(), "files is offline",
         "files started and then exited. Velmo has no detail beyond the exit itself, so its own "
         "log is the next place to look. Check re-runs it."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(row.kind.summary("files"), row.summary);
        EXPECT_EQ(row.kind.direction("files"), row.direction);
    }
}

// Platform wording belongs to the fixed texts alone. The fixed part says keyring, yet a server
// named "Finder Keychain" keeps its name, and so does the path /Applications/Finder. Replacing
// words in the finished sentence would spoil both.
TEST(ServerFailureKindTest, NamesAndPathsAreNotRewordedLikeTheFixedTexts) {
    EXPECT_EQ(Kind::keychainNotAuthorised().summary("Finder Keychain"),
              "Finder Keychain needs keyring access");
    EXPECT_EQ(Kind::unresolvablePath("/Applications/Finder").direction("Mac"),
              "/Applications/Finder is not at that path. Edit Mac and give the absolute path, "
              "because a relative one resolves against Velmo rather than your shell.");
}

} // namespace
} // namespace velmo
