// A client file that holds its servers member twice, as a hand edit that
// pasted a second block leaves it. The client's own parser keeps the last
// of repeated keys, so the last member is the one its servers come from:
// an import reads that one, and a sync writes its servers there, where the
// client will find them, leaving the earlier member as the user wrote it.
#include "adapters/ClaudeCodeAdapter.h"
#include "adapters/ClaudeDesktopAdapter.h"
#include "adapters/CursorAdapter.h"
#include "adapters/VSCodeAdapter.h"
#include "adapters/WindsurfAdapter.h"

#include "ClientAdapterTestSupport.h"
#include "TemporaryDirectory.h"
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/JSONConfiguration.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Client {
    std::string name;
    std::function<std::unique_ptr<JSONClientAdapter>(fs::path, RoutingModeStore)> make;
    std::string section;
};

void PrintTo(const Client& client, std::ostream* out) { *out << client.name; }

template <typename Adapter>
Client client(std::string name, std::string section) {
    return {std::move(name),
            [](fs::path location, RoutingModeStore routing) {
                return std::make_unique<Adapter>(std::move(location), std::move(routing));
            },
            std::move(section)};
}

const std::vector<Client>& clients() {
    static const std::vector<Client> all{
        client<ClaudeDesktopAdapter>("Claude Desktop", "mcpServers"),
        client<ClaudeCodeAdapter>("Claude Code", "mcpServers"),
        client<CursorAdapter>("Cursor", "mcpServers"),
        client<VSCodeAdapter>("Visual Studio Code", "servers"),
        client<WindsurfAdapter>("Devin Desktop", "mcpServers"),
    };
    return all;
}

class RepeatedServersMemberTest : public ::testing::TestWithParam<Client> {
protected:
    // The stale block first, the one the client reads after it; comments
    // and a trailing comma as hand-edited files have them.
    std::string earlierMember() const {
        return "\"" + GetParam().section + "\": {\"stale\": {\"command\": \"/usr/bin/stale\"}}";
    }
    std::string clientFileText() const {
        return "{\n  // pasted twice\n  " + earlierMember() + ",\n  \"theme\": \"dark\",\n  \"" + GetParam().section +
               "\": {\"mine\": {\"command\": \"/usr/bin/mine\"}},\n}\n";
    }
    // The file as the client reads it: the last of repeated keys wins.
    json serversTheClientReads() const {
        const json file = json::parse(JSONConfiguration::normalizedBytes(testing::readFile(clientFile), true));
        return file.at(GetParam().section);
    }
    std::unique_ptr<JSONClientAdapter> adapter() const { return GetParam().make(clientFile, routing); }

    testing::TemporaryDirectory temporary;
    fs::path clientFile = temporary / "home" / "client.json";
    CanonicalWorkspaceService workspace{temporary / "root", temporary / "home"};
    RoutingModeStore routing{temporary / "routing"};
};

TEST_P(RepeatedServersMemberTest, TheImportReadsTheServersTheClientUses) {
    testing::writeFile(clientFile, clientFileText());

    const ClientImportResult result = adapter()->importConfiguration(workspace);

    EXPECT_EQ(result.importedServerCount, 1);
    const auto stored = workspace.loadServers();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().name, "mine");
}

TEST_P(RepeatedServersMemberTest, ASyncWritesWhereTheClientReadsAndLeavesTheEarlierMemberAsWritten) {
    testing::writeFile(clientFile, clientFileText());
    workspace.saveServers({testing::stdioServer("alpha")});

    const auto sync = adapter();
    const ClientDeploymentPreview preview = sync->previewDeployment(workspace, testing::entryCommands());
    EXPECT_EQ(preview.preservedServerCount, 1) << "the client's own server is kept";
    sync->applyAndVerify(preview, workspace);

    const json servers = serversTheClientReads();
    EXPECT_TRUE(servers.contains("alpha")) << servers.dump();
    EXPECT_TRUE(servers.contains("mine")) << servers.dump();
    EXPECT_FALSE(servers.contains("stale")) << servers.dump();
    const std::string written = testing::readFile(clientFile);
    EXPECT_TRUE(written.starts_with("{\n  // pasted twice\n  " + earlierMember() + ",\n  \"theme\": \"dark\",\n"))
        << written;
}

INSTANTIATE_TEST_SUITE_P(EveryJSONClient, RepeatedServersMemberTest, ::testing::ValuesIn(clients()),
                         [](const ::testing::TestParamInfo<Client>& info) {
                             std::string name = info.param.name;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

} // namespace
} // namespace velmo
