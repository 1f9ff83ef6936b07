// The launcher's remote bridge, run as clients run it: velmo-worker
// --launch-mcp <id> in a temporary home, talking JSON-RPC lines on its
// standard streams, against the real server-everything over HTTP and
// against scripted failures.
#include "platform/Subprocess.h"
#include "platform/UUID.h"
#include "workspace/CanonicalWorkspaceService.h"

#include "ServerEverythingHTTP.h"
#include "LoopbackHTTPServer.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace velmo {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

const std::string worker = VELMO_BINARY_DIR "/velmo-worker";

// dump() without an indent puts an object on one line and escapes line feeds inside strings, so a
// message can't break the one-message-per-line framing.
std::string lines(const std::vector<json>& messages) {
    std::string text;
    for (const auto& message : messages) text += message.dump() + "\n";
    return text;
}

// json::parse throws on a line that is not JSON, a blank one included, so stray text on the
// worker's standard output fails the test. Empty output gives an empty list.
std::vector<json> parsedLines(const std::string& output) {
    std::vector<json> messages;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);) messages.push_back(json::parse(line));
    return messages;
}

// Its id of 1 is what the tests look for in the reply.
const json initialize = {{"jsonrpc", "2.0"},
                         {"id", 1},
                         {"method", "initialize"},
                         {"params",
                          {{"protocolVersion", "2025-06-18"},
                           {"capabilities", json::object()},
                           {"clientInfo", {{"name", "bridge-test"}, {"version", "1"}}}}}};
// Carries no id, so it is a notification: the tests expect no reply to it, not even when passing
// it on fails.
const json initialized = {{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}};

class RemoteBridge : public ::testing::Test {
protected:
    // Saves the definition under the temporary home, where the worker looks it up by id. The
    // random suffix keeps names apart when a test adds more than one server.
    CanonicalMCPServer addServer(const std::string& url, std::string transport = "streamable-http") {
        CanonicalMCPServer server;
        server.name = "remote-" + UUID::generate().text().substr(0, 8);
        server.transport = std::move(transport);
        server.url = url;
        CanonicalWorkspaceService(home / ".corvane", home.path()).saveServer(server);
        return server;
    }

    void save(const CanonicalMCPServer& server) {
        CanonicalWorkspaceService(home / ".corvane", home.path()).saveServer(server);
    }

    // The worker gets a copy of this process's environment with HOME pointed at the temporary
    // home, so it reads the definitions saved there and not the user's own. The input ends after
    // the given text, which is what lets the worker finish, well before the 90 second limit.
    Subprocess::Result bridge(const CanonicalMCPServer& server, const std::string& input) {
        Subprocess::Options options;
        options.executable = worker;
        options.arguments = {"--launch-mcp", server.id.text()};
        auto environment = Subprocess::currentEnvironment();
        environment["HOME"] = home.path().string();
        options.environment = environment;
        return Subprocess::run(options, 90s, input);
    }

    testing::TemporaryDirectory home;
};

TEST_F(RemoteBridge, RelaysAClientsSessionWithServerEverything) {
    if (!testing::ServerEverythingHTTP::installed()) GTEST_SKIP() << "tests/peers/node_modules is not installed";
    testing::ServerEverythingHTTP everything;
    const auto server = addServer(everything.url());
    const json list = {{"jsonrpc", "2.0"}, {"id", 2}, {"method", "tools/list"}};
    const json echo = {{"jsonrpc", "2.0"}, {"id", "three"}, {"method", "tools/call"},
                       {"params", {{"name", "echo"}, {"arguments", {{"message", "through the bridge"}}}}}};
    // The blank line, the text that is not JSON and the array sit between valid messages. They
    // must produce no reply and must not stop the two requests after them from being served.
    const auto result = bridge(server, lines({initialize, initialized}) + "\nnot json\n[1,2]\n" + lines({list, echo}));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardError, "");

    const auto replies = parsedLines(result.standardOutput);
    // Five things that could be answered wrongly are left out: of the four valid messages one is a
    // notification, so three replies remain, in the order of their requests.
    ASSERT_EQ(replies.size(), 3u) << result.standardOutput;
    EXPECT_EQ(replies[0].at("id"), 1);
    EXPECT_TRUE(replies[0].at("result").contains("serverInfo"));
    EXPECT_EQ(replies[1].at("id"), 2);
    // The count belongs to the installed server-everything, so it has to change when that package
    // gains or loses a tool.
    EXPECT_EQ(replies[1].at("result").at("tools").size(), 13u);
    // The id comes back as the string it was sent as, where the other two are numbers.
    EXPECT_EQ(replies[2].at("id"), "three");
    EXPECT_EQ(replies[2].at("result").at("content").at(0).at("text"), "Echo: through the bridge");
}

TEST_F(RemoteBridge, FailedRequestsGetAnErrorReplyWithTheirId) {
    testing::LoopbackHTTPServer refusing([](const testing::LoopbackRequest&) {
        return testing::LoopbackReply::with(401, {{"WWW-Authenticate", "Bearer"}});
    });
    auto server = addServer(refusing.baseURL() + "/mcp");
    const json call = {{"jsonrpc", "2.0"}, {"id", "abc"}, {"method", "tools/call"}, {"params", {{"name", "x"}}}};
    // A line nested too deep to read is passed over, as one that is not JSON.
    const std::string deep = R"({"jsonrpc":"2.0","id":2,"method":"ping","params":)" + std::string(100000, '[') +
                             std::string(100000, ']') + "}\n";
    auto result = bridge(server, deep + lines({initialized, call}));
    EXPECT_EQ(result.exitCode, 0);
    // Comparing the whole list also shows that neither the deep line, though it has an id of 2,
    // nor the refused notification was answered. The server name is expected twice: once in front
    // of the message and once within it.
    EXPECT_EQ(parsedLines(result.standardOutput),
              (std::vector<json>{{{"jsonrpc", "2.0"},
                                  {"id", "abc"},
                                  {"error",
                                   {{"code", -32000},
                                    {"message", server.name + ": " + server.name + " rejected the request: HTTP 401"}}}}}));
    // One request for the notification and one for the call; the deep line sent nothing.
    EXPECT_EQ(refusing.requests().size(), 2u);

    // Each change is made to a copy of the server above, and text is what must follow the server's
    // name and a colon in the error message.
    const struct {
        const char* description;
        std::function<void(CanonicalMCPServer&)> change;
        std::string text;
    } cases[] = {
        {"missing keyring secret",
         [](CanonicalMCPServer& s) { s.secretBindings = {{"VELMO_TEST_ABSENT_SECRET_9F2C", "API_KEY"}}; },
         server.name + " could not be started: Required keyring secret VELMO_TEST_ABSENT_SECRET_9F2C is missing."},
        {"secrets over plain HTTP to another computer",
         [](CanonicalMCPServer& s) {
             // The .invalid domain does not resolve, and ANY is not saved by this test. Expecting
             // the plain HTTP message therefore also expects that rule to be applied before a
             // connection or a keyring lookup can fail.
             s.url = "http://mcp.example.invalid/mcp";
             s.secretBindings = {{"ANY", "API_KEY"}};
         },
         server.name + " could not be started: its stored secrets and sign-in tokens are sent only over HTTPS or to this "
         "computer, and its URL uses plain HTTP."},
        {"legacy SSE", [](CanonicalMCPServer& s) { s.transport = "SSE"; },
         server.name + " rejected the request: Legacy SSE is not supported by Velmo health checks or routing. Use the provider's "
         "Streamable HTTP endpoint or a compatible client's direct connection."},
        {"not signed in", [](CanonicalMCPServer& s) { s.usesOAuth = true; },
         "Sign-in did not complete: sign in again; no valid credential is available for this server URL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // Starting from the unchanged server keeps one case's edits out of the next. The copy has
        // the same id, so saving it changes what the launcher finds under that id.
        auto changed = server;
        c.change(changed);
        save(changed);
        // The notification goes first and fails too, yet the single reply must be the one for id
        // 1.
        result = bridge(changed, lines({initialized, initialize}));
        EXPECT_EQ(result.exitCode, 0);
        const auto replies = parsedLines(result.standardOutput);
        ASSERT_EQ(replies.size(), 1u) << result.standardOutput;
        EXPECT_EQ(replies[0].at("id"), 1);
        EXPECT_EQ(replies[0].at("error").at("message"), server.name + ": " + c.text);
    }
    EXPECT_EQ(refusing.requests().size(), 2u) << "nothing reached the server";
}

TEST_F(RemoteBridge, EndsAtTheEndOfInputAndRefusesABadURL) {
    // With no message to relay, an address that cannot be reached is no error.
    const auto server = addServer("https://mcp.example.invalid/mcp");
    auto result = bridge(server, "");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, "");

    const auto broken = addServer("not a url");
    result = bridge(broken, lines({initialize}));
    // Unlike the failures above, which are answered per request with exit status 0, a URL that
    // cannot be parsed ends the worker at once: the waiting initialize gets no JSON reply, just
    // the sentence on standard error.
    EXPECT_EQ(result.exitCode, 65);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, "Velmo launcher: The remote URL for " + broken.name + " is not valid.\n");
}

} // namespace
} // namespace velmo
