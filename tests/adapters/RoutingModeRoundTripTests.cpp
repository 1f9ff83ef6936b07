// Routed, sync, direct, sync: the client's file ends with the direct
// entries only, and each preview's lists say exactly what its diff does.
#include "ClientAdapterTestSupport.h"
#include "TemporaryDirectory.h"
#include "adapters/CursorAdapter.h"
#include "adapters/VSCodeAdapter.h"
#include "workspace/JSONConfiguration.h"
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/CodexDroppedTables.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <toml++/toml.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Names = std::vector<std::string>;

// std::set_difference needs both ranges sorted, which std::set guarantees, and it keeps that
// order. A comparison of the result with a preview's name list therefore checks the list's
// ascending order as well as its contents.
Names difference(const std::set<std::string>& from, const std::set<std::string>& without) {
    Names names;
    std::set_difference(from.begin(), from.end(), without.begin(), without.end(), std::back_inserter(names));
    return names;
}

// Each test starts from a fresh temporary root with the same three servers, then alternates
// setMode, a preview and an apply. Every preview has to be applied before the next one, because
// the following pass is meant to start from what the last one wrote.
class RoutingModeRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The router is stored as an ordinary server beside alpha and beta, so the workspace holds
        // candidates for both modes: routed must deploy this one alone, direct must deploy the
        // other two without it.
        CanonicalMCPServer router = testing::stdioServer("velmo-router", testing::workerCommand(), {"--router"});
        workspace.saveServers({testing::stdioServer("alpha"), testing::stdioServer("beta"), router});
    }

    void setMode(ClientRoutingMode mode, const std::string& client) const { routing.setMode(mode, client); }

    // The servers member of a client's text; none for no text.
    static json serversOf(std::string_view text, const std::string& section) {
        // Before a client's first sync there is no file and the original text is empty, which
        // json::parse would reject with an exception.
        if (text.empty()) return json::object();
        // A text without the section reads as an empty object, so a file that lacks the member and
        // one that holds it empty compare alike.
        return json::parse(JSONConfiguration::normalizedBytes(text, true)).value(section, json::object());
    }

    static std::set<std::string> namesOf(const json& servers) {
        std::set<std::string> names;
        for (const auto& [name, entry] : servers.items()) names.insert(name);
        return names;
    }

    // The preview's lists against the change of its servers member: what
    // it adds, updates, removes and skips.
    static void expectListsMatchTheDiff(const ClientDeploymentPreview& preview) {
        const json before = serversOf(preview.originalText.str(), preview.configurationSectionName);
        const json after = serversOf(preview.proposedText.str(), preview.configurationSectionName);
        const auto beforeNames = namesOf(before), afterNames = namesOf(after);
        // Going from routed back to direct, the names before are {velmo-router} and after {alpha,
        // beta}, so the removed list must be exactly velmo-router.
        EXPECT_EQ(preview.removedServerNames, difference(beforeNames, afterNames));
        // The deployed count covers new and updated entries together; taking off the updated ones
        // must leave the names that appear only afterwards. In the same routed to direct step that
        // is 2 - 0 = 2. The cast keeps the subtraction signed.
        EXPECT_EQ(preview.deployedServerCount - static_cast<std::int64_t>(preview.overwrittenServerNames.size()),
                  static_cast<std::int64_t>(difference(afterNames, beforeNames).size()))
            << "added";
        for (const auto& name : preview.overwrittenServerNames)
            EXPECT_TRUE(before.contains(name) && after.contains(name)) << name << " is updated";
        for (const auto& name : preview.skippedServerNames) {
            EXPECT_NE(name, "velmo-router");
            // The null default makes a name that is absent on both sides count as unchanged, while
            // one that appears or disappears fails.
            EXPECT_EQ(before.value(name, json()), after.value(name, json())) << name << " is skipped";
        }
    }

    static std::set<std::string> codexTables(std::string_view text) {
        std::set<std::string> names;
        const auto document = toml::parse(text);
        // as_table gives null when the key is missing or is no table, so such a text, an empty one
        // included, yields no names.
        if (const auto* servers = document["mcp_servers"].as_table())
            for (const auto& [name, table] : *servers) names.insert(std::string(name.str()));
        return names;
    }

    // Declaration order matters: the members below build their paths from this directory, and
    // being declared first it is destroyed last.
    testing::TemporaryDirectory temporary;
    fs::path home = temporary / "home";
    CanonicalWorkspaceService workspace{temporary / "root", home};
    // Opened on the workspace's own root. The Codex test sets the mode through this store, yet
    // previewCodexDeployment is handed no store, so the shared folder is what connects them.
    RoutingModeStore routing{temporary / "root"};
};

TEST_F(RoutingModeRoundTripTest, JSONClientsEndWithTheDirectEntriesOnly) {
    std::vector<std::unique_ptr<JSONClientAdapter>> adapters;
    adapters.push_back(std::make_unique<CursorAdapter>(home / ".cursor/mcp.json", routing));
    adapters.push_back(std::make_unique<VSCodeAdapter>(home / ".config/Code/User/mcp.json", routing));
    for (const auto& adapter : adapters) {
        SCOPED_TRACE(adapter->clientName());
        // The first pass writes into nothing, the second must replace both direct entries with the
        // router, and the third must undo that. Only the third shows that a router entry left by
        // an earlier sync is taken out again.
        for (const auto mode : {ClientRoutingMode::direct, ClientRoutingMode::routed, ClientRoutingMode::direct}) {
            SCOPED_TRACE(mode == ClientRoutingMode::routed ? "routed" : "direct");
            setMode(mode, adapter->clientName());
            const ClientDeploymentPreview preview = adapter->previewDeployment(workspace, testing::entryCommands());
            expectListsMatchTheDiff(preview);
            adapter->applyAndVerify(preview, workspace);
            // The names come from the proposed text, not from a fresh read of the file.
            const auto written = namesOf(serversOf(preview.proposedText.str(), preview.configurationSectionName));
            EXPECT_EQ(written, (mode == ClientRoutingMode::routed ? std::set<std::string>{"velmo-router"}
                                                                   : std::set<std::string>{"alpha", "beta"}));
        }
        setMode(ClientRoutingMode::direct, adapter->clientName());
        // The mode is direct here, and the preview is only inspected, never applied.
        const ClientDeploymentPreview fix = adapter->previewSecurityFixDeployment(workspace, testing::entryCommands());
        EXPECT_FALSE(serversOf(fix.proposedText.str(), fix.configurationSectionName).contains("velmo-router"))
            << "a security fix in direct mode writes no router entry";
    }
}

TEST_F(RoutingModeRoundTripTest, CodexEndsWithTheDirectTablesOnly) {
    const std::string codex = "OpenAI Codex";
    for (const auto mode : {ClientRoutingMode::direct, ClientRoutingMode::routed, ClientRoutingMode::direct}) {
        SCOPED_TRACE(mode == ClientRoutingMode::routed ? "routed" : "direct");
        setMode(mode, codex);
        // Codex is previewed and applied through the workspace itself rather than a JSON adapter,
        // and its file is TOML, hence the separate table reader.
        const CodexDeploymentPreview preview = workspace.previewCodexDeployment(testing::entryCommands());
        const auto before = codexTables(preview.originalText), after = codexTables(preview.proposedText);
        EXPECT_EQ(codexDroppedServerNames(preview), difference(before, after));
        // Unlike the JSON check, nothing is subtracted: the count must equal all server tables in
        // the proposed text.
        EXPECT_EQ(preview.serverCount, static_cast<std::int64_t>(after.size()));
        workspace.applyAndVerifyCodexDeployment(preview);
        EXPECT_EQ(after, (mode == ClientRoutingMode::routed ? std::set<std::string>{"velmo-router"}
                                                             : std::set<std::string>{"alpha", "beta"}));
    }
    // The loop ended in direct mode, so this preview, asked for with a different last argument,
    // must not bring the router table back.
    const CodexDeploymentPreview fix = workspace.previewCodexDeployment(testing::entryCommands(), std::nullopt, true);
    EXPECT_FALSE(codexTables(fix.proposedText).contains("velmo-router"));
}

} // namespace
} // namespace velmo
