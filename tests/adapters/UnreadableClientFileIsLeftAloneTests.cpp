// Only a missing client file reads as empty. A file that exists but cannot
// be read must never be taken for an empty one: its preview would propose a
// new document and applying it would throw away the client's settings.
#include "ClientAdapterTestSupport.h"
#include "TemporaryDirectory.h"
#include "adapters/ClaudeCodeAdapter.h"
#include "adapters/ClaudeDesktopAdapter.h"
#include "adapters/CursorAdapter.h"
#include "adapters/VSCodeAdapter.h"
#include "adapters/WindsurfAdapter.h"
#include "platform/UserFacingError.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::entryCommands;
using testing::stdioServer;
using testing::TemporaryDirectory;

using AdapterFactory = std::function<std::unique_ptr<JSONClientAdapter>(const fs::path&, const RoutingModeStore&)>;

template <typename Adapter>
AdapterFactory factory() {
    return [](const fs::path& location, const RoutingModeStore& routing) {
        return std::make_unique<Adapter>(location, routing);
    };
}

struct Client {
    std::string name;
    std::string backupFolder;
    AdapterFactory make;
};

const std::vector<Client>& clients() {
    static const std::vector<Client> all{
        {"Claude Desktop", "claude-desktop", factory<ClaudeDesktopAdapter>()},
        {"Claude Code", "claude-code", factory<ClaudeCodeAdapter>()},
        {"Cursor", "cursor", factory<CursorAdapter>()},
        {"Visual Studio Code", "vscode", factory<VSCodeAdapter>()},
        {"Devin Desktop", "windsurf", factory<WindsurfAdapter>()},
    };
    return all;
}

class UnreadableClientFileTest : public ::testing::TestWithParam<Client> {
protected:
    void SetUp() override { workspace.saveServers({stdioServer("alpha")}); }

    std::unique_ptr<JSONClientAdapter> adapter() const { return GetParam().make(clientFile, routing); }
    fs::path backups() const { return temporary / "root/backups" / GetParam().backupFolder; }

    // A folder where the file should be: it exists, and reading it fails.
    void makeUnreadable() const {
        fs::create_directories(clientFile / "kept");
    }
    std::string readFailure() const { return "Could not read " + clientFile.string() + ": Is a directory."; }

    static void expectFailure(const std::function<void()>& operation, const std::string& text) {
        try {
            operation();
            ADD_FAILURE() << "expected: " << text;
        } catch (const UserFacingError& error) {
            EXPECT_EQ(error.what(), text);
        }
    }
    void expectLeftAlone() const {
        EXPECT_TRUE(fs::is_directory(clientFile / "kept"));
        EXPECT_FALSE(fs::exists(backups())) << "no snapshot or backup of an unread file";
    }

    TemporaryDirectory temporary;
    CanonicalWorkspaceService workspace{temporary / "root", temporary / "home"};
    RoutingModeStore routing{temporary / "routing"};
    fs::path clientFile = temporary / "home/client.json";
};

TEST_P(UnreadableClientFileTest, PreviewAndImportRefuseAFileThatCannotBeRead) {
    makeUnreadable();
    expectFailure([&] { adapter()->previewDeployment(workspace, entryCommands()); }, readFailure());
    expectFailure([&] { adapter()->previewSecurityFixDeployment(workspace, entryCommands()); }, readFailure());
    expectFailure([&] { adapter()->importConfiguration(workspace); }, readFailure());
    expectLeftAlone();
    EXPECT_EQ(workspace.loadServers().size(), 1u);
}

// Servers nested deeper than any reader takes: the file is refused as it
// stands, neither a crash nor a document written over it.
TEST_P(UnreadableClientFileTest, PreviewAndImportRefuseServersNestedTooDeep) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Each client's own section is one of the two.
    const std::string text = R"({"mcpServers": {"a": {"command": "x", "args": )" + deep +
                             R"(}}, "servers": {"a": {"command": "x", "args": )" + deep + "}}}";
    testing::writeFile(clientFile, text);
    for (const auto& operation : std::vector<std::function<void()>>{
             [&] { adapter()->previewDeployment(workspace, entryCommands()); },
             [&] { adapter()->previewSecurityFixDeployment(workspace, entryCommands()); },
             [&] { adapter()->importConfiguration(workspace); },
         }) {
        try {
            operation();
            ADD_FAILURE() << "expected a refusal";
        } catch (const UserFacingError& error) {
            EXPECT_TRUE(std::string(error.what()).ends_with(
                " configuration is not valid JSON: [json.exception.parse_error.101] parse error: nesting deeper "
                "than 512 levels"))
                << error.what();
        }
    }
    EXPECT_EQ(testing::readFile(clientFile), text);
    EXPECT_FALSE(fs::exists(backups()));
    EXPECT_EQ(workspace.loadServers().size(), 1u);
}

// A preview of a missing file expects no bytes; something that appears
// there afterwards and cannot be read is not "no bytes" either.
TEST_P(UnreadableClientFileTest, ApplyRefusesAFileThatAppearedUnreadableAfterThePreview) {
    const ClientDeploymentPreview preview = adapter()->previewDeployment(workspace, entryCommands());
    ASSERT_EQ(preview.originalText, "");
    makeUnreadable();

    expectFailure([&] { adapter()->apply(preview, workspace); }, readFailure());
    expectFailure([&] { adapter()->applyAndVerify(preview, workspace); }, readFailure());
    expectLeftAlone();
}

INSTANTIATE_TEST_SUITE_P(EveryJSONClient, UnreadableClientFileTest, ::testing::ValuesIn(clients()),
                         [](const ::testing::TestParamInfo<Client>& info) {
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace
} // namespace velmo
