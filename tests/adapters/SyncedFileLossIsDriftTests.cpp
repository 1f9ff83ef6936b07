// A synced client file that was emptied, broken or replaced outside Velmo
// holds none of the servers that were deployed to it. The drift check must
// report that as a change, rather than treating a file it cannot read as
// unchanged; the diff says the servers were removed, or, for a file that is
// there but cannot be read, why it could not be read.

#include "adapters/ClientDriftDiff.h"
#include "adapters/ClientSyncMetadataService.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

struct Damage {
    const char* description;
    std::function<void(const fs::path& file)> apply;
    bool unreadable = false;
};

void overwrite(const fs::path& file, const std::string& bytes) {
    fs::remove_all(file);
    testing::writeFile(file, bytes);
}

// Each leaves no readable server entry behind.
std::vector<Damage> damages() {
    return {
        {"emptied", [](const fs::path& file) { overwrite(file, ""); }},
        {"only white space left", [](const fs::path& file) { overwrite(file, " \n\t\n"); }},
        {"deleted", [](const fs::path& file) { fs::remove(file); }},
        {"bytes that are not UTF-8", [](const fs::path& file) { overwrite(file, "\xFF\xFE{\x00}"); }, true},
        {"a folder in its place", [](const fs::path& file) { fs::remove(file); fs::create_directories(file); }, true},
    };
}

class SyncedFileLossIsDriftTest : public ::testing::Test {
protected:
    std::set<std::string> changedAfter(const std::string& client, const fs::path& file, const std::string& synced,
                                       const Damage& damage) {
        overwrite(file, synced);
        metadata.recordSuccessfulSync(client, file, 1);
        EXPECT_TRUE(metadata.externallyChangedClients().empty()) << "nothing changed yet";
        damage.apply(file);
        return metadata.externallyChangedClients();
    }

    ClientDriftDiff diff(const std::string& client) const {
        return ClientDriftDiff::compute(client, metadata.load().at(client).deployedServerNames, home.path());
    }

    // Removed servers, or for a file that cannot be read, only the reason.
    static void expectLoss(const ClientDriftDiff& drift, const Damage& damage, const Names& removed,
                           const std::string& summary) {
        if (damage.unreadable) {
            ASSERT_TRUE(drift.readFailure);
            EXPECT_EQ(drift, (ClientDriftDiff{{}, {}, drift.readFailure}));
            EXPECT_EQ(drift.summary(), *drift.readFailure);
            return;
        }
        EXPECT_EQ(drift, (ClientDriftDiff{{}, removed}));
        EXPECT_EQ(drift.summary(), summary);
    }

    testing::TemporaryDirectory home;
    ClientSyncMetadataService metadata{home / ".corvane"};
};

TEST_F(SyncedFileLossIsDriftTest, AJSONFileThatLostItsServersIsAChange) {
    const fs::path file = home / ".cursor/mcp.json";
    const std::string synced = R"({"mcpServers": {"files": {"command": "npx"}, "web": {"url": "https://x.test/mcp"}}})";
    std::vector<Damage> cases = damages();
    cases.push_back({"no longer JSON", [](const fs::path& f) { overwrite(f, R"({"mcpServers": {"files": )"); }});
    cases.push_back({"a root that is an array", [](const fs::path& f) { overwrite(f, R"([{"mcpServers": {}}])"); }});
    cases.push_back({"the servers member removed", [](const fs::path& f) { overwrite(f, R"({"theme": "dark"})"); }});
    for (const auto& damage : cases) {
        SCOPED_TRACE(damage.description);
        EXPECT_EQ(changedAfter("Cursor", file, synced, damage), std::set<std::string>{"Cursor"});
        expectLoss(diff("Cursor"), damage, {"files", "web"}, "2 removed outside Velmo");
    }
}

TEST_F(SyncedFileLossIsDriftTest, ATOMLFileThatLostItsServersIsAChange) {
    const fs::path file = home / ".codex/config.toml";
    const std::string synced = "model = \"o3\"\n\n[mcp_servers.files]\ncommand = \"npx\"\n";
    for (const auto& damage : damages()) {
        SCOPED_TRACE(damage.description);
        EXPECT_EQ(changedAfter("OpenAI Codex", file, synced, damage), std::set<std::string>{"OpenAI Codex"});
        expectLoss(diff("OpenAI Codex"), damage, {"files"}, "1 removed outside Velmo");
    }
}

TEST_F(SyncedFileLossIsDriftTest, LosingAFileThatHeldNoServersChangesNothing) {
    const fs::path file = home / ".cursor/mcp.json";
    for (const auto& damage : damages()) {
        SCOPED_TRACE(damage.description);
        EXPECT_TRUE(changedAfter("Cursor", file, R"({"mcpServers": {}})", damage).empty());
    }
}

} // namespace
} // namespace velmo
