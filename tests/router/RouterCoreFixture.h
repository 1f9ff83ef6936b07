#pragma once

// An in-process router core over scripted downstream servers, a virtual
// clock and logs in a temporary workspace.

#include "router/MCPRouterCore.h"

#include "RouterTestSupport.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace velmo::testing {

class RouterCoreFixture : public ::testing::Test {
protected:
    using json = nlohmann::json;

    RouterCoreFixture();

    // A definition whose sessions are the scripted downstream of that name.
    CanonicalMCPServer server(const std::string& name);
    FakeDownstream& downstream(const std::string& name);

    // Builds the core over `servers`; with a loader it reloads `onDisk`.
    void makeCore(std::vector<CanonicalMCPServer> servers, bool withLoader = false);

    std::optional<json> handle(const json& message) { return core->handle(message); }
    json request(const json& id, const std::string& method, const json& params = nullptr);
    // The result of one router tool call.
    json tool(const std::string& name, const json& arguments = json::object());
    std::string toolText(const std::string& name, const json& arguments = json::object());

    void advanceClock(double seconds);

    std::vector<json> routedLog() const;
    std::vector<json> debugEvents(const std::string& event) const;

    TemporaryDirectory root;
    std::shared_ptr<MCPRouterCore> core;
    std::vector<CanonicalMCPServer> onDisk;
    std::atomic<bool> loaderFails{false};
    std::atomic<int> loads{0};

private:
    std::map<std::string, std::shared_ptr<FakeDownstream>> downstreams_;
    std::mutex clockLock_;
    MCPRouterCore::TimePoint clock_;
};

} // namespace velmo::testing
