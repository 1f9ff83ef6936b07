// velmo-conformance-client <server URL>: the client side of the MCP
// conformance suite's client scenarios. The suite starts it with the URL of
// its test server and names the scenario in MCP_CONFORMANCE_SCENARIO; it
// drives a remote session (and, for the auth scenarios, a whole sign-in,
// playing the browser itself) the way the router and the launcher do.
#include "mcp/MCPRemoteCredentials.h"
#include "mcp/MCPRemoteSession.h"
#include "mcp/OAuthCoordinator.h"

#include <cstdlib>
#include <iostream>
#include <thread>

namespace {

using namespace velmo;

constexpr double operationTimeout = 20.0;

// Requests the authorization URL and follows its redirect to the loopback
// callback, as the user's browser would.
bool playBrowser(const std::string& url) {
    std::thread([url] {
        try {
            HTTPRequest authorize;
            authorize.url = url;
            const auto redirect = HTTPClient::shared().execute(authorize, operationTimeout);
            if (const auto location = redirect.header("Location")) {
                HTTPRequest callback;
                callback.url = *location;
                HTTPClient::shared().execute(callback, operationTimeout);
            }
        } catch (const std::exception& error) {
            std::cerr << "browser: " << error.what() << "\n";
        }
    }).detach();
    return true;
}

void exercise(MCPRemoteSession& session, const std::string& scenario) {
    session.start();
    const auto tools = session.listTools(operationTimeout);
    std::cerr << "listed " << tools.size() << " tools\n";
    if (scenario == "tools_call") {
        const auto result = session.callTool("add_numbers", {{"a", 5}, {"b", 3}}, operationTimeout);
        std::cerr << "add_numbers: " << result.dump() << "\n";
    }
}

int run(const std::string& url, const std::string& scenario) {
    if (!scenario.starts_with("auth/")) {
        MCPRemoteSession session("Conformance server", url);
        exercise(session, scenario);
        return 0;
    }
    CanonicalMCPServer server;
    server.name = "Conformance server";
    server.transport = "streamable-http";
    server.url = url;
    server.usesOAuth = true;
    auto& coordinator = OAuthCoordinator::shared();
    coordinator.openURL = playBrowser;
    struct Forget {
        const CanonicalMCPServer& server;
        ~Forget() {
            try {
                OAuthCoordinator::shared().store.remove(server.id);
            } catch (const std::exception&) {
            }
        }
    } forget{server};
    coordinator.signIn(server);
    MCPRemoteSession session(server.name, server.url, {}, {}, std::nullopt, server.transport,
                             [&server] {
                                 return MCPRemoteCredentials::headers(server, MCPRemoteCredentials::storedAccessToken,
                                                                      MCPRemoteCredentials::keyringSecret);
                             });
    exercise(session, scenario);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: velmo-conformance-client <server URL>\n";
        return 64;
    }
    const char* scenario = std::getenv("MCP_CONFORMANCE_SCENARIO");
    try {
        return run(argv[argc - 1], scenario ? scenario : "");
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
