/*
 * Puts a router core inside the test process, with scripted servers below it and its logs in a
 * temporary folder. A test describes its servers, calls makeCore, then sends JSON-RPC messages
 * through request, tool or toolText, which all end in the core's handle. The core reaches back
 * into the fixture through callbacks for sessions, reloads and the time, so a test steers it by
 * changing fixture state. makeCore has to come before the first request, since core is empty until
 * then.
 */
#include "RouterCoreFixture.h"

#include "router/RouterDiagnosticsConfiguration.h"

namespace velmo::testing {

using nlohmann::json;

RouterCoreFixture::RouterCoreFixture() : clock_(std::chrono::system_clock::now()) {
    RouterDiagnosticsConfiguration(root.path()).setEnabled(true);
}

// Registers the script too, so the session factory's lookup by name succeeds later.
CanonicalMCPServer RouterCoreFixture::server(const std::string& name) {
    CanonicalMCPServer definition;
    definition.name = name;
    definition.command = "fake";
    definition.arguments = {name};
    downstream(name);
    return definition;
}

// Creates the script on first use and returns the same one afterwards, so a test can change it
// while sessions share it.
FakeDownstream& RouterCoreFixture::downstream(const std::string& name) {
    auto& slot = downstreams_[name];
    if (!slot) slot = std::make_shared<FakeDownstream>();
    return *slot;
}

void RouterCoreFixture::makeCore(std::vector<CanonicalMCPServer> servers, bool withLoader) {
    MCPRouterCore::Configuration configuration;
    configuration.servers = std::move(servers);
    // The definition's first argument names its scripted downstream, so a
    // session always belongs to the definition it was made from.
    configuration.sessionFactory = [this](const CanonicalMCPServer& definition) -> MCPRouterCore::Session {
        return std::make_shared<FakeSession>(definition.name, downstreams_.at(definition.arguments.at(0)));
    };
    configuration.activityLog = RoutedActivityLog(root.path());
    configuration.debugLog = RouterDebugLog(root.path());
    configuration.schemaCache = ToolSchemaCache(root.path());
    if (withLoader)
        configuration.serverLoader = [this] {
            // Counted before the throw, so failed loads count as well.
            ++loads;
            if (loaderFails) throw std::runtime_error("damaged server file");
            return onDisk;
        };
    configuration.now = [this] {
        // The lock lets a test move the clock while another thread reads it.
        std::lock_guard guard(clockLock_);
        return clock_;
    };
    core = std::make_shared<MCPRouterCore>(std::move(configuration));
}

json RouterCoreFixture::request(const json& id, const std::string& method, const json& params) {
    json message = {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
    // Null means no params member at all, not a null one.
    if (!params.is_null()) message["params"] = params;
    return core->handle(message).value_or(json());
}

json RouterCoreFixture::tool(const std::string& name, const json& arguments) {
    json reply = request(1, "tools/call", {{"name", name}, {"arguments", arguments}});
    // An error reply has no result and comes back whole, so a test can inspect it.
    return reply.contains("result") ? reply.at("result") : reply;
}

std::string RouterCoreFixture::toolText(const std::string& name, const json& arguments) {
    return resultText(tool(name, arguments));
}

void RouterCoreFixture::advanceClock(double seconds) {
    std::lock_guard guard(clockLock_);
    clock_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

std::vector<json> RouterCoreFixture::routedLog() const {
    std::vector<json> entries;
    for (const auto& line : fileLines(root / "activity/routed.jsonl")) entries.push_back(json::parse(line));
    return entries;
}

std::vector<json> RouterCoreFixture::debugEvents(const std::string& event) const {
    std::vector<json> events;
    for (const auto& line : fileLines(root / "activity/router-debug.jsonl")) {
        json parsed = json::parse(line);
        // An entry without an event name counts as an empty name.
        if (parsed.value("event", "") == event) events.push_back(parsed);
    }
    return events;
}

} // namespace velmo::testing
