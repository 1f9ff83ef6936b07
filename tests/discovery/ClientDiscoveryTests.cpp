/*
 * Checks the scan that finds MCP clients and their servers, run over fake Linux machines made of
 * real files in a temporary folder. A test writes programs and configuration files below a fake
 * home and system root, calls discover(), and compares the client rows, the server rows, the
 * summary and the warnings that come back. EveryClientMachine is the full layout that three tests
 * share, while the others write just what their case needs. Several tests skip the scan and call
 * one of its steps directly: the JSON parser, the folder walk, the category rule, the display path
 * or the version lookup.
 */
#include "FakeLinuxMachine.h"
#include "discovery/DiscoveryResult.h"
#include "discovery/MCPDiscoveryService.h"
#include "platform/FileIO.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::FakeLinuxMachine;

// Four bullets, which take the place of a secret in a command. In a URL's query the same bullets
// appear percent-encoded, each as %E2%80%A2.
const std::string mask = "\u2022\u2022\u2022\u2022";
// The order of the client rows in a result. It also settles merging: Claude Desktop comes before
// Cursor, so its entry is the one met first when both configure the same server.
const std::vector<std::string> catalogueOrder = {"Antigravity",  "Claude Desktop", "Claude Code",
                                                 "Cursor",       "OpenAI Codex",   "Devin Desktop",
                                                 "Visual Studio Code"};

// Keeps the order of the rows, so a comparison with these names checks the sorting as well as the
// content.
std::vector<std::string> names(const std::vector<AgentClient>& clients) {
    std::vector<std::string> result;
    for (const auto& client : clients) result.push_back(client.name);
    return result;
}

std::vector<std::string> names(const std::vector<MCPServer>& servers) {
    std::vector<std::string> result;
    for (const auto& server : servers) result.push_back(server.name);
    return result;
}

// The name must be one of catalogueOrder. A scan gives those clients a row even on an empty
// machine, so the search ends at a row. The reference points into the result, which has to stay
// alive as long as it is used.
const AgentClient& client(const DiscoveryResult& result, const std::string& name) {
    return *std::find_if(result.clients.begin(), result.clients.end(),
                         [&](const AgentClient& candidate) { return candidate.name == name; });
}

// Unlike a client, a server has a row only when it was discovered, so a missing one throws, and
// the test fails with the name in its message. The reference points into the result.
const MCPServer& server(const DiscoveryResult& result, const std::string& name) {
    const auto found = std::find_if(result.servers.begin(), result.servers.end(),
                                    [&](const MCPServer& candidate) { return candidate.name == name; });
    if (found == result.servers.end()) throw std::runtime_error("no server row " + name);
    return *found;
}

// A machine with all seven clients, each the way it is usually installed.
struct EveryClientMachine : FakeLinuxMachine {
    // The base class is built first, so home, system and the path helpers are ready when the files
    // are written.
    EveryClientMachine() {
        // Antigravity: only a configuration file four levels inside ~/.gemini.
        write(home / ".gemini/projects/alpha/settings/mcp_config.json",
              R"({"mcpServers": {"browser-tools": {"command": "npx", "args": ["@playwright/mcp"]}}})");
        // One folder deeper than the file above and therefore beyond the walk's depth. If the
        // limit grew, "too-deep" would show up among the server names and Antigravity's count
        // would no longer be 1.
        write(home / ".gemini/projects/alpha/settings/deeper/mcp_config.json",
              R"({"mcpServers": {"too-deep": {"command": "x"}}})");
        // Claude Desktop: an Electron application folder with its version.
        write(system / "usr/share/claude-desktop/resources/app/package.json", R"({"version": "0.9.3"})");
        // Two entries but one server row: the second starts Velmo's own launcher with --launch-mcp
        // and is left out of the count. The value after --token has to come out masked.
        write(claudeDesktop(), R"({
  "mcpServers": {
    "my server": {"command": "npx", "args": ["-y", "@acme/server", "--token", "tok-123"]},
    "velmo-managed": {"command": "/home/ann/.corvane/bin/velmo-worker",
                      "args": ["--launch-mcp", "6F1C2D3E-0000-4000-8000-000000000001"]}
  }
})");
        // Claude Code: the installer's program in ~/.local/bin, servers at the top and per project.
        writeExecutable(home / ".local/bin/claude", "#!/bin/sh\n");
        // The explicit type "http" has to survive as the transport, and the header gives a secret
        // name without its value. The server under "projects" must not become a row, so the count
        // stays 1.
        write(claudeCode(), R"({
  "numStartups": 12,
  "mcpServers": {"github": {"type": "http", "url": "https://api.githubcopilot.com/mcp/",
                            "headers": {"Authorization": "Bearer ghp_abc"}}},
  "projects": {"/home/ann/src/app": {"mcpServers": {"project-only": {"command": "node"}}}}
})");
        // Cursor: only its file, with comments and trailing commas.
        write(cursor(), R"({
  // added by hand
  "mcpServers": {
    "My_Server": {"command": "node", "args": ["server.js",], "env": {"API_KEY": "k", "DEBUG": "1",},
                  "cwd": "/work",},
  },
})");
        // Codex: its folder and configuration.
        write(codex(), R"(model = "o4"

[mcp_servers.context7]
command = "npx"
args = ["-y", "@upstash/context7-mcp"]

[mcp_servers.context7.env]
CONTEXT7_API_KEY = "c7-secret"
LOG_LEVEL = "debug"

[mcp_servers.remote]
url = "https://remote.example.com/mcp"
bearer_token_env_var = "REMOTE_BEARER"

[mcp_servers.velmo]
command = "/home/ann/.corvane/bin/velmo-worker"
args = ["--launch-mcp", "6F1C2D3E-0000-4000-8000-000000000002"]
)");
        // Devin Desktop: installed under its former name, found by its desktop entry.
        write(system / "usr/share/applications/windsurf.desktop", "[Desktop Entry]\nName=Windsurf\n");
        // Three cases in one URL: a user and password, which are dropped, a secret query value,
        // which is masked, and an ordinary one, which stays readable.
        write(devinDesktop(),
              R"({"mcpServers": {"remote-docs": {"serverUrl": "https://ann:pw@docs.example.com/mcp?api_key=k1&v=2"}}})");
        // Visual Studio Code: the distribution's program, servers under "servers".
        writeExecutable(system / "usr/bin/code", "#!/bin/sh\n");
        // The servers stand under "servers" here, not under "mcpServers" as in the other JSON
        // files, so the parser has to accept both members.
        write(visualStudioCode(), R"({"servers": {"docs": {"type": "stdio", "command": "uvx", "args": ["mcp-docs"]}}})");
    }
};

TEST(ClientDiscovery, AnEmptyMachineGivesSevenClientsNotFound) {
    // Nothing is written to this machine, so a row found here could only come from outside the
    // fake home and system root.
    const FakeLinuxMachine machine;
    const DiscoveryResult result = machine.service().discover();

    // A client that is not found keeps its row. Callers can rely on seven rows in a fixed order
    // and read the state to learn which clients are there.
    EXPECT_EQ(names(result.clients), catalogueOrder);
    for (const AgentClient& row : result.clients) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.version, "Unknown");
        EXPECT_EQ(row.state, ClientConnectionState::notInstalled);
        EXPECT_EQ(row.syncState, ClientSyncState::unavailable);
        EXPECT_EQ(row.configPath, std::nullopt);
        EXPECT_EQ(row.serverCount, 0);
    }
    EXPECT_TRUE(result.servers.empty());
    // The first number counts the clients found and the last the configuration files read. The
    // middle two, wired clients and server rows, have the same value wherever the tests below
    // compare a summary.
    EXPECT_EQ(result.summary, (DiscoverySummary{0, 0, 0, 0}));
    EXPECT_TRUE(result.warnings.empty());
}

TEST(ClientDiscovery, EveryClientOfALinuxMachine) {
    const EveryClientMachine machine;
    const DiscoveryResult result = machine.service().discover();

    EXPECT_TRUE(result.warnings.empty());
    EXPECT_EQ(names(result.clients), catalogueOrder);
    struct Row {
        std::string name;
        std::string version;
        std::string configPath;
        std::int64_t serverCount;
    };
    // The version is "CLI" wherever a client was found without a readable package version; Claude
    // Desktop's 0.9.3 comes from its package.json. Codex counts 2 of its three tables, because
    // "velmo" is the launcher.
    const std::vector<Row> rows = {
        {"Antigravity", "CLI", "~/.gemini/projects/alpha/settings/mcp_config.json", 1},
        {"Claude Desktop", "0.9.3", "~/.config/Claude/claude_desktop_config.json", 1},
        {"Claude Code", "CLI", "~/.claude.json", 1},
        {"Cursor", "CLI", "~/.cursor/mcp.json", 1},
        {"OpenAI Codex", "CLI", "~/.codex/config.toml", 2},
        {"Devin Desktop", "CLI", "~/.codeium/windsurf/mcp_config.json", 1},
        {"Visual Studio Code", "CLI", "~/.config/Code/User/mcp.json", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AgentClient& found = client(result, row.name);
        EXPECT_EQ(found.version, row.version);
        EXPECT_EQ(found.configPath, row.configPath);
        EXPECT_EQ(found.serverCount, row.serverCount);
        // One server of its own is enough to make a client wired, and its sync state is then
        // current.
        EXPECT_EQ(found.state, ClientConnectionState::wired);
        EXPECT_EQ(found.syncState, ClientSyncState::current);
    }

    // Velmo's own launcher entries and per-project servers are not rows;
    // "My_Server" (Cursor) merged into "my server" (Claude Desktop, met first).
    EXPECT_EQ(names(result.servers),
              (std::vector<std::string>{"browser-tools", "context7", "docs", "github", "my server", "remote",
                                        "remote-docs"}));
    // Seven clients, seven of them wired, and seven files read. The clients' counts add up to
    // 1+1+1+1+2+1+1 = 8, and merging "My_Server" into "my server" leaves seven rows.
    EXPECT_EQ(result.summary, (DiscoverySummary{7, 7, 7, 7}));

    // The two names differ in case and in the underscore and still meet in one row. The row keeps
    // the name and command of the entry met first and takes from the second what the first does
    // not have.
    const MCPServer& merged = server(result, "my server");
    EXPECT_EQ(merged.summary, "Discovered from Claude Desktop, Cursor");
    EXPECT_EQ(merged.command, "npx -y @acme/server --token " + mask);
    // Claude Desktop's entry names no folder, so the cwd of Cursor's entry fills the gap.
    EXPECT_EQ(merged.workingDirectory, "/work");
    // DEBUG stands in the same env table but its name does not look like a secret. The token on
    // the command line has no name of its own, so it is masked and not listed here.
    EXPECT_EQ(merged.secretNames, (std::vector<std::string>{"API_KEY"}));
    EXPECT_EQ(merged.sourcePaths,
              (std::vector<std::string>{"~/.config/Claude/claude_desktop_config.json", "~/.cursor/mcp.json"}));
    EXPECT_EQ(merged.assignedClients, 2);
    EXPECT_TRUE(merged.isDiscovered);
    EXPECT_FALSE(merged.isGlobalNPMInstallation);
    EXPECT_EQ(merged.health, HealthState::unchecked);

    const MCPServer& github = server(result, "github");
    // The type written in the file is kept as it stands. "remote" below has a URL and no type, and
    // gets "streamable-http" instead.
    EXPECT_EQ(github.transport, "http");
    EXPECT_EQ(github.command, "https://api.githubcopilot.com/mcp/");
    EXPECT_EQ(github.secretNames, (std::vector<std::string>{"Authorization"}));
    EXPECT_EQ(github.category, "Source Control");

    const MCPServer& context7 = server(result, "context7");
    // LOG_LEVEL is in the same table and is left out: a variable is listed for what its name says,
    // not for being in env.
    EXPECT_EQ(context7.secretNames, (std::vector<std::string>{"CONTEXT7_API_KEY"}));
    EXPECT_EQ(context7.category, "Documentation");
    EXPECT_EQ(context7.sourceClients, (std::vector<std::string>{"OpenAI Codex"}));
    // The file holds the name of a variable and no token. That name is what the row reports, so a
    // user can see which secret the server expects.
    EXPECT_EQ(server(result, "remote").secretNames, (std::vector<std::string>{"REMOTE_BEARER"}));
    EXPECT_EQ(server(result, "remote").transport, "streamable-http");

    const MCPServer& remoteDocs = server(result, "remote-docs");
    // "ann:pw@" is gone, the value of api_key has become the four bullets in percent-encoded
    // UTF-8, and v=2 is untouched.
    EXPECT_EQ(remoteDocs.command, "https://docs.example.com/mcp?api_key=%E2%80%A2%E2%80%A2%E2%80%A2%E2%80%A2&v=2");
    EXPECT_EQ(remoteDocs.transport, "streamable-http");
    EXPECT_EQ(server(result, "browser-tools").category, "Browser");
}

TEST(ClientDiscovery, NoRowCarriesASecretValue) {
    const EveryClientMachine machine;
    const DiscoveryResult result = machine.service().discover();
    for (const MCPServer& row : result.servers) {
        // Values from the files of Claude Desktop, Claude Code, Codex and Devin Desktop. The
        // password is searched for as "pw@", the way it would stand in a URL, so that the two
        // letters inside another word do not fail the test.
        for (const std::string secret : {"tok-123", "ghp_abc", "c7-secret", "pw@", "k1"}) {
            SCOPED_TRACE(row.name + " / " + secret);
            EXPECT_EQ(row.command.find(secret), std::string::npos);
        }
    }
}

TEST(ClientDiscovery, DiscoveryWritesNoFile) {
    const EveryClientMachine machine;
    // Maps each path below the machine's folder to its last write time. Comparing two such maps
    // shows a file that was added, removed or rewritten, and folders are included, whose own times
    // change when an entry comes or goes.
    std::map<std::string, fs::file_time_type> before;
    for (const auto& entry : fs::recursive_directory_iterator(machine.folder.path()))
        before[entry.path().string()] = fs::last_write_time(entry.path());
    // The result is dropped on purpose: what counts is the state of the disk before and after.
    machine.service().discover();
    std::map<std::string, fs::file_time_type> after;
    for (const auto& entry : fs::recursive_directory_iterator(machine.folder.path()))
        after[entry.path().string()] = fs::last_write_time(entry.path());
    EXPECT_EQ(before, after);
}

TEST(ClientDiscovery, AFileThatCannotBeReadGivesOneWarningAndTheOthersStillLoad) {
    struct Row {
        std::string description;
        // Damages one client's configuration on a machine that is otherwise in order.
        std::function<void(const FakeLinuxMachine&)> spoil;
        std::string client;
        std::string warning;
    };
    // The warning gives the client and the bare file name, without the folder or the parser's
    // message, so different causes lead to the same text. The last row is valid TOML but for the
    // byte 0xFF, which cannot occur in UTF-8.
    const std::vector<Row> rows = {
        {"JSON syntax error", [](const FakeLinuxMachine& m) { m.write(m.cursor(), R"({"mcpServers": {)"); },
         "Cursor", "Cursor: mcp.json could not be read"},
        {"a folder where the file should be",
         [](const FakeLinuxMachine& m) { fs::create_directories(m.cursor()); }, "Cursor",
         "Cursor: mcp.json could not be read"},
        {"TOML syntax error", [](const FakeLinuxMachine& m) { m.write(m.codex(), "[mcp_servers.x\n"); },
         "OpenAI Codex", "OpenAI Codex: config.toml could not be read"},
        {"TOML that is not UTF-8",
         [](const FakeLinuxMachine& m) { m.write(m.codex(), "[mcp_servers.x]\ncommand = \"\xff\"\n"); },
         "OpenAI Codex", "OpenAI Codex: config.toml could not be read"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        // A new machine for each row, so that the damage of one row cannot add a second warning to
        // the next.
        FakeLinuxMachine machine;
        // The healthy neighbour: its server has to appear in each row of the table, which shows
        // that one unreadable file does not end the scan.
        machine.write(machine.claudeDesktop(), R"({"mcpServers": {"fine": {"command": "fine-server"}}})");
        row.spoil(machine);
        const DiscoveryResult result = machine.service().discover();

        EXPECT_EQ(result.warnings, std::vector<std::string>{row.warning});
        const AgentClient& spoiled = client(result, row.client);
        // A file that exists but cannot be read still proves that the client is there, so its
        // state is notWired and not notInstalled.
        EXPECT_EQ(spoiled.state, ClientConnectionState::notWired);
        EXPECT_EQ(spoiled.syncState, ClientSyncState::pending);
        EXPECT_EQ(spoiled.serverCount, 0);
        EXPECT_EQ(names(result.servers), std::vector<std::string>{"fine"});
        // Two clients are found, the healthy one and the spoiled one. One is wired, with one
        // server, and one file was read, since the spoiled file does not count.
        EXPECT_EQ(result.summary, (DiscoverySummary{2, 1, 1, 1}));
    }
}

TEST(ClientDiscovery, ClientsWithoutEntriesAreNotWired) {
    FakeLinuxMachine machine;
    // Only Velmo's own launcher: a configuration file without servers of its own.
    machine.write(machine.cursor(),
                  R"({"mcpServers": {"velmo": {"command": "velmo-worker", "args": ["--launch-mcp", "X"]}}})");
    // Blank and white-space files count as read.
    machine.write(machine.devinDesktop(), "  \n\t\n");
    // Valid JSON, but an array where an object is expected. It holds no servers and is no reading
    // error, so no warning follows.
    machine.write(machine.visualStudioCode(), "[1, 2]");
    // Claude Code present only as its ~/.claude folder.
    fs::create_directories(machine.home / ".claude");
    const DiscoveryResult result = machine.service().discover();

    for (const std::string name : {"Cursor", "Devin Desktop", "Visual Studio Code", "Claude Code"}) {
        SCOPED_TRACE(name);
        const AgentClient& row = client(result, name);
        EXPECT_EQ(row.state, ClientConnectionState::notWired);
        EXPECT_EQ(row.syncState, ClientSyncState::pending);
        EXPECT_EQ(row.serverCount, 0);
        // "CLI" and not "Unknown": the version already tells a client that is present from one
        // that was not found.
        EXPECT_EQ(row.version, "CLI");
    }
    // The folder alone proves that Claude Code is there, but ~/.claude.json does not exist, so
    // there is no path to show.
    EXPECT_EQ(client(result, "Claude Code").configPath, std::nullopt);
    EXPECT_TRUE(result.servers.empty());
    EXPECT_TRUE(result.warnings.empty());
    // Four clients are found, none is wired and there are no rows. Three files were read, those of
    // Cursor, Devin Desktop and Visual Studio Code, because a launcher-only, a blank and an array
    // file count as read.
    EXPECT_EQ(result.summary, (DiscoverySummary{4, 0, 0, 3}));
}

TEST(ClientDiscovery, ApplicationPathsOfTheUsualLinuxPlaces) {
    struct Row {
        std::string description;
        std::string client;
        fs::path relative; // under the system root, or under home when it starts with "~/"
        bool folder;
    };
    // One path per row, and each alone has to be enough for its client to count as installed. The
    // rows cover programs, folders and a desktop entry, under the system root as well as under
    // home.
    const std::vector<Row> rows = {
        {"snap", "Visual Studio Code", "snap/bin/code", false},
        {"opt folder", "Cursor", "opt/Cursor", true},
        {"user's desktop entry", "Antigravity", "~/.local/share/applications/antigravity.desktop", false},
        {"new name's share folder", "Devin Desktop", "usr/share/devin-desktop", true},
        {"Homebrew on Linux", "OpenAI Codex", "home/linuxbrew/.linuxbrew/bin/codex", false},
        {"system program", "Claude Code", "usr/local/bin/claude", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        FakeLinuxMachine machine;
        const std::string text = row.relative.string();
        // "~/.local/share/x" loses its first two characters and goes below the fake home; other
        // paths go below the fake system root.
        const fs::path location =
            text.starts_with("~/") ? machine.home / text.substr(2) : machine.system / row.relative;
        // The folder stays empty and the file has no content, because existence alone is what
        // makes a client found.
        if (row.folder)
            fs::create_directories(location);
        else
            machine.write(location, "");
        const DiscoveryResult result = machine.service().discover();
        const AgentClient& found = client(result, row.client);
        EXPECT_EQ(found.state, ClientConnectionState::notWired);
        // For an empty folder such as opt/Cursor the version lookup finds nothing, and the row
        // then falls back to "CLI".
        EXPECT_EQ(found.version, "CLI");
        // Exactly one: a path that matched a second client as well would make it 2.
        EXPECT_EQ(result.summary.installedClients, 1);
    }
}

TEST(ClientDiscovery, CatalogueSymbolsScopesAndApplicationPaths) {
    const fs::path home = "/home/ann";
    // The home folder and the system root are just text to the catalogue. The paths come back
    // whether or not they exist, so the expected lists do not depend on the computer that runs the
    // test.
    const auto descriptors = MCPDiscoveryService::clientDescriptors(home, "/");
    // Stops the test on a different count, because the loop below uses the same index for the
    // seven expected pairs, and the checks after it read entries 2 and 6.
    ASSERT_EQ(descriptors.size(), 7u);
    const std::vector<std::pair<std::string, std::string>> symbolsAndScopes = {
        {"sparkles", "User"},
        {"brain.head.profile", "User"},
        {"terminal", "User + Project"},
        {"cursorarrow.rays", "User + Project"},
        {"chevron.left.forwardslash.chevron.right", "User + Project"},
        {"desktopcomputer", "User"},
        {"rectangle.connected.to.line.below", "User + Workspace"},
    };
    for (std::size_t index = 0; index < descriptors.size(); ++index) {
        SCOPED_TRACE(descriptors[index].name);
        EXPECT_EQ(descriptors[index].symbol, symbolsAndScopes[index].first);
        EXPECT_EQ(descriptors[index].scope, symbolsAndScopes[index].second);
    }
    // Entry 2 is Claude Code. The order is compared too: system programs first, then those below
    // home, and last the bare ~/.claude folder that shows the client without its program.
    EXPECT_EQ(descriptors[2].applicationPaths,
              (std::vector<fs::path>{"/usr/local/bin/claude", "/usr/bin/claude", "/home/linuxbrew/.linuxbrew/bin/claude",
                                     "/home/ann/.local/bin/claude", "/home/ann/.claude/local/claude",
                                     "/home/ann/.claude"}));
    // Entry 6 is Visual Studio Code: share and opt folders come first, then programs, then the
    // desktop entries of the system and of the user.
    EXPECT_EQ(descriptors[6].applicationPaths,
              (std::vector<fs::path>{"/usr/share/code", "/opt/visual-studio-code", "/usr/bin/code", "/snap/bin/code",
                                     "/home/ann/.local/bin/code", "/usr/share/applications/code.desktop",
                                     "/home/ann/.local/share/applications/code.desktop"}));
}

TEST(ClientDiscovery, JSONEntriesAreReadByTheEntryRule) {
    const FakeLinuxMachine machine;
    // The file lies outside the fake home and has a name no client uses: the parser takes the path
    // it is given and does not ask whose file it is.
    const fs::path file = machine.folder / "entries.json";
    machine.write(file, R"({
  "mcpServers": {
    "a-local": {"command": "node", "args": ["index.js", "--password", "p"], "cwd": "/srv",
                "env": {"DB_PASSWORD": "x", "PORT": "1"}, "headers": {"X-Api-Token": "y"}},
    "b-url": {"url": "https://h.example/mcp"},
    "c-server-url": {"serverUrl": "https://s.example/mcp"},
    "d-typed": {"type": "sse", "url": "https://t.example/sse"},
    "e-disabled": {"command": "x", "disabled": true},
    "f-disabled-text": {"command": "x", "disabled": "true"},
    "g-not-an-object": "ignored",
    "h-args-not-texts": {"command": "y", "args": ["ok", 3]},
    "i-launcher": {"command": "velmo-worker", "args": ["--launch-mcp", "ID"]},
    "shared": {"command": "first"}
  },
  "servers": {"shared": {"command": "second"}}
})");
    using Parsed = MCPDiscoveryService::ParsedServer;
    // Fields: name, command, transport, working folder, enabled, secret names. Without a cwd the
    // folder is "Inherited". Only a real true under "disabled" switches an entry off; the text
    // "true" does not. One argument that is no text, the 3 in "h-args-not-texts", drops the whole
    // list, so "ok" is gone too. The text entry "g-not-an-object" and the launcher are skipped.
    // "shared" appears twice, first from "mcpServers" and then from "servers", because merging is
    // not the parser's work.
    const std::vector<Parsed> expected = {
        {"a-local", "node index.js --password " + mask, "stdio", "/srv", true, {"DB_PASSWORD", "X-Api-Token"}},
        {"b-url", "https://h.example/mcp", "streamable-http", "Inherited", true, {}},
        {"c-server-url", "https://s.example/mcp", "streamable-http", "Inherited", true, {}},
        {"d-typed", "https://t.example/sse", "sse", "Inherited", true, {}},
        {"e-disabled", "x", "stdio", "Inherited", false, {}},
        {"f-disabled-text", "x", "stdio", "Inherited", true, {}},
        {"h-args-not-texts", "y", "stdio", "Inherited", true, {}},
        {"shared", "first", "stdio", "Inherited", true, {}},
        {"shared", "second", "stdio", "Inherited", true, {}},
    };
    EXPECT_EQ(machine.service().parseJSONConfiguration(file), expected);
}

TEST(ClientDiscovery, ParsersRefuseWhatTheyCannotRead) {
    const FakeLinuxMachine machine;
    const auto discovery = machine.service();
    machine.write(machine.folder / "broken.json", R"({"a": })");
    machine.write(machine.folder / "number.json", "42");
    // A file that does not exist is an error here, not an empty list, so whoever calls the parser
    // directly has to expect the exception.
    EXPECT_THROW(discovery.parseJSONConfiguration(machine.folder / "missing.json"),
                 MCPDiscoveryService::ConfigurationReadError);
    // Written out instead of EXPECT_THROW because the message is checked as well. It has to give
    // the file name without its folder, since the scan puts it into a warning behind the client's
    // name.
    try {
        discovery.parseJSONConfiguration(machine.folder / "broken.json");
        ADD_FAILURE() << "a syntax error was read";
    } catch (const MCPDiscoveryService::ConfigurationReadError& error) {
        EXPECT_STREQ(error.what(), "broken.json could not be read");
    }
    // 42 is valid JSON without any members, so the answer is an empty list. Refusing is kept for
    // text that cannot be parsed or read.
    EXPECT_TRUE(discovery.parseJSONConfiguration(machine.folder / "number.json").empty());
}

TEST(ClientDiscovery, TheRecursiveWalkNeverFollowsALinkOutOfItsRoot) {
    FakeLinuxMachine machine;
    const fs::path root = machine.home / ".gemini";
    const fs::path outside = machine.folder / "elsewhere";
    // The walk looks for mcp_config.json, so this file is not found under its own name, only
    // through the link made below.
    machine.write(root / "inside/real.json", "{}");
    fs::create_directories(root / "linked-inside");
    // A link whose target lies inside the root is accepted and has to appear in the result.
    fs::create_symlink(root / "inside/real.json", root / "linked-inside/mcp_config.json");
    machine.write(outside / "mcp_config.json", "{}");
    machine.write(outside / "deeper/mcp_config.json", "{}");
    fs::create_directories(root / "linked-outside");
    // The link has the right name and stands inside the root, but its target does not, so it has
    // to be left out.
    fs::create_symlink(outside / "mcp_config.json", root / "linked-outside/mcp_config.json");
    // If the walk entered this folder link, it would bring in two files, the one directly in
    // "elsewhere" and the one in "deeper".
    fs::create_directory_symlink(outside, root / "folder-link");
    // A candidate that the walk also meets is listed once.
    const fs::path candidate = root / "antigravity/mcp_config.json";
    machine.write(candidate, "{}");

    // The first list holds paths that are looked up directly, the second the roots that are
    // walked. The candidate lies below the root, so both ways lead to it.
    const auto found = machine.service().existingConfigurationURLs({candidate}, {root});
    // The candidate comes first and once. The linked file is listed under the link's path, not
    // under that of real.json, and nothing from "elsewhere" appears.
    EXPECT_EQ(found, (std::vector<fs::path>{candidate, root / "linked-inside/mcp_config.json"}));
}

// The scan keeps each file it read, parsed once into the members that hold
// servers, for the probe and the audit that follow it.
TEST(ClientDiscovery, TheScanKeepsWhatItReadOfEachFile) {
    const FakeLinuxMachine machine;
    // "numStartups" and "history" are there to be dropped: such data can be large and has nothing
    // to do with servers.
    machine.write(machine.claudeCode(), R"({"numStartups": 3, "mcpServers": {"top": {"command": "node"}},
      "projects": {"/p": {"history": ["long"], "mcpServers": {"project-only": {"command": "node"}}}}})");
    machine.write(machine.cursor(), "{\n  // by hand\n  \"mcpServers\": {\"mine\": {\"command\": \"node\",},},\n}");
    // An opened and never closed object, so this one file fails to parse while the other three are
    // kept.
    machine.write(machine.visualStudioCode(), "{");
    const std::string toml = "[mcp_servers.search]\ncommand = \"search-mcp\"\n";
    machine.write(machine.codex(), toml);

    const DiscoveryResult result = machine.service().discover();

    // An assertion and not an expectation, because the lines below go through this pointer.
    ASSERT_TRUE(result.files);
    std::vector<std::string> described;
    for (const auto& descriptor : result.files->descriptors()) described.push_back(descriptor.name);
    // The kept files carry the whole catalogue, also the clients that have no file on this
    // machine, so later steps need not build it again.
    EXPECT_EQ(described, catalogueOrder);
    // "project-only" is no row, although its entry is kept in the members of Claude Code's file
    // below. The rows are sorted by name, not by client.
    EXPECT_EQ(names(result.servers), (std::vector<std::string>{"mine", "search", "top"}));

    const auto* cursor = result.files->find(machine.cursor());
    // The comment and the trailing commas in Cursor's file must not keep it from being parsed into
    // members.
    ASSERT_TRUE(cursor && cursor->members);
    EXPECT_TRUE(cursor->members->at("mcpServers").contains("mine"));
    const auto* claudeCode = result.files->find(machine.claudeCode());
    ASSERT_TRUE(claudeCode && claudeCode->members);
    EXPECT_EQ(*claudeCode->members, nlohmann::json::parse(R"({"mcpServers": {"top": {"command": "node"}},
      "projects": {"/p": {"mcpServers": {"project-only": {"command": "node"}}}}})"))
        << "only the members that hold servers are built";
    const auto* codex = result.files->find(machine.codex());
    ASSERT_TRUE(codex);
    // For TOML the text itself is kept, exactly as it was written.
    EXPECT_EQ(codex->text, toml);
    EXPECT_EQ(result.files->find(machine.visualStudioCode()), nullptr) << "a file the scan could not read is read again";
    EXPECT_EQ(result.warnings, std::vector<std::string>{"Visual Studio Code: mcp.json could not be read"});
}

TEST(ClientDiscovery, CategoriesByTheFirstMatchingKeyword) {
    struct Row {
        std::string name;
        std::string command;
        std::string category;
    };
    // "docs-github" ends in Source Control although its name begins with "docs". "ctx" and "tools"
    // get their category from the command. "GitLab" and "Cloudflare" show that capitals make no
    // difference, and "plain" matches nothing and falls back to Utility.
    const std::vector<Row> rows = {
        {"docs-github", "", "Source Control"},   {"tools", "npx @playwright/mcp", "Browser"},
        {"Cloudflare", "", "Deployment"},        {"ctx", "npx context7", "Documentation"},
        {"swift-lsp", "", "Apple Native"},       {"plain", "run", "Utility"},
        {"GitLab", "", "Source Control"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MCPDiscoveryService::DiscoveredServer::inferredCategory(row.name, row.command), row.category);
    }
}

TEST(ClientDiscovery, DisplayPathsWriteTheHomeFolderAsATilde) {
    MCPDiscoveryService discovery;
    // Setting the home folder is enough: the display path is worked out from the text, and none of
    // these files has to exist.
    discovery.home = "/home/ann";
    EXPECT_EQ(discovery.displayPath("/home/ann/.cursor/mcp.json"), "~/.cursor/mcp.json");
    // "/home/anna" begins with the same letters as "/home/ann" but is another user's folder. A
    // plain prefix comparison would turn it into "~a/.cursor/mcp.json".
    EXPECT_EQ(discovery.displayPath("/home/anna/.cursor/mcp.json"), "/home/anna/.cursor/mcp.json");
    EXPECT_EQ(discovery.displayPath("/etc/mcp.json"), "/etc/mcp.json");
}

TEST(ClientDiscovery, ApplicationVersionOfAFolderProgramOrEntry) {
    const FakeLinuxMachine machine;
    machine.write(machine.system / "usr/share/code/resources/app/package.json", R"({"version": "1.99.0"})");
    // A version that is a number and not text counts as no version, and the lookup answers with
    // nothing instead of throwing.
    machine.write(machine.system / "opt/Cursor/resources/app/package.json", R"({"version": 3})");
    fs::create_directories(machine.system / "opt/Empty");
    machine.write(machine.system / "usr/bin/code", "");
    EXPECT_EQ(MCPDiscoveryService::applicationVersion(machine.system / "usr/share/code"), "1.99.0");
    EXPECT_EQ(MCPDiscoveryService::applicationVersion(machine.system / "opt/Cursor"), std::nullopt);
    // A folder without a package.json gives no version either. The lookup leaves the choice of a
    // replacement to its caller.
    EXPECT_EQ(MCPDiscoveryService::applicationVersion(machine.system / "opt/Empty"), std::nullopt);
    // A plain file is taken for a program and answers "CLI" at once; its content is empty here and
    // plays no part.
    EXPECT_EQ(MCPDiscoveryService::applicationVersion(machine.system / "usr/bin/code"), "CLI");
}

} // namespace
} // namespace velmo
