/*
 * Checks the text side of the Codex configuration: quoting strings for TOML, splitting a file into
 * settings and MCP tables, joining the two again, reading tables into servers and writing servers
 * as tables. The first groups feed literal text to static functions of CanonicalWorkspaceService.
 * CodexGenerationTest adds a workspace and a home below a temporary folder, because generation
 * depends on the resolver for that home. Expected text is compared byte for byte, so key order,
 * blank lines and quoting are part of what is fixed here. The last tests send generated text back
 * through the reader, so that writer and reader check each other.
 */
#include "workspace/CanonicalWorkspaceService.h"

#include "TemporaryDirectory.h"
#include "platform/LoginShellPATH.h"
#include "platform/RuntimeResolver.h"

#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The generator is handed this path and writes it word for word into launcher and router entries,
// so the expected strings below must change along with it.
constexpr const char* workerPath = "/opt/velmo/bin/velmo-worker";
// An absolute path that should exist on no machine, so that the generator has nothing to resolve
// and the command line comes out as it was given.
constexpr const char* missingCommand = "/nonexistent/velmo-test-server";

// Leaves transport at its default; the expected tables rely on that default being written as a
// local command, with no url line.
CanonicalMCPServer stdioServer(const std::string& name, const std::string& command = missingCommand,
                               const Names& arguments = {})
{
    CanonicalMCPServer server;
    server.name = name;
    server.command = command;
    server.arguments = arguments;
    return server;
}

// The transport has to be set here, since a new server counts as a local command. The command
// stays empty.
CanonicalMCPServer remoteServer(const std::string& name, const std::string& url)
{
    CanonicalMCPServer server;
    server.name = name;
    server.transport = "streamable-http";
    server.url = url;
    return server;
}

// Keeps the order of the servers, so comparing the result with a list checks the sorting as well
// as the names.
Names namesOf(const std::vector<CanonicalMCPServer>& servers)
{
    Names names;
    for (const auto& server : servers)
        names.push_back(server.name);
    return names;
}

// The value of `key = <text>` read back by toml++.
std::optional<std::string> readBack(const std::string& quoted)
{
    // Text that toml++ rejects becomes nullopt, as does a value that is no string. A bad quote
    // then shows up as a failed comparison in its own row, and the rows after it still run.
    try {
        const auto document = toml::parse("key = " + quoted);
        return document["key"].value<std::string>();
    } catch (const toml::parse_error&) {
        return std::nullopt;
    }
}

TEST(CodexQuotingTest, EscapesWhatTOMLRequiresAndReadsBackTheSameValue)
{
    // A C++ hex escape swallows every hex digit after it, so the control characters in the table
    // are followed by y and z, which are none.
    const struct {
        const char* description;
        std::string value;
        std::string quoted;
    } cases[] = {
        {"plain text", "npx", "\"npx\""},
        {"backslash", "C:\\tools", "\"C:\\\\tools\""},
        {"double quote", "say \"hi\"", "\"say \\\"hi\\\"\""},
        {"line feed, carriage return, tab", "a\nb\rc\td", "\"a\\nb\\rc\\td\""},
        {"other control characters", "x\x01y\x1f\x7fz", "\"x\\u0001y\\u001F\\u007Fz\""},
        {"non-ASCII text stays as it is", "café ✓", "\"café ✓\""},
        {"empty", "", "\"\""},
        {"escapes at both ends and side by side", "\"\\\n", "\"\\\"\\\\\\n\""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        const auto quoted = CanonicalWorkspaceService::quoted(row.value);
        EXPECT_EQ(quoted, row.quoted);
        // The exact spelling alone could be wrong in the same way as the expected string; an
        // independent parser has to get the value back too.
        EXPECT_EQ(readBack(quoted), row.value);
    }
}

// A managed table starts at a line that, once trimmed, is a whole [mcp_servers] or [mcp_servers.…]
// header, and runs to the next header that is not managed. Blank lines and comments before that
// next header therefore move with the table, while a comment above the first managed header stays
// with the settings. Nothing here needs a TOML parse; only the look of a line counts.
TEST(CodexSectionsTest, RemovingAndExtractingSplitTheTextLineByLine)
{
    const struct {
        const char* description;
        std::string text;
        std::string removed;
        std::string extracted;
    } cases[] = {
        {"a setting, the marker and one managed table",
         "model = \"o3\"\n\n# Managed by Velmo\n[mcp_servers.\"a\"]\ncommand = \"x\"\n",
         "model = \"o3\"",
         "[mcp_servers.\"a\"]\ncommand = \"x\""},
        {"a comment above the first managed header stays with the settings",
         "# my servers\n[mcp_servers.a]\ncommand = \"x\"\n",
         "# my servers",
         "[mcp_servers.a]\ncommand = \"x\""},
        {"lines after a managed table up to the next other header go with it",
         "[mcp_servers.a]\ncommand = \"x\"\n\n# profiles below\n[profiles.fast]\nmodel = \"o4\"\n",
         "[profiles.fast]\nmodel = \"o4\"",
         "[mcp_servers.a]\ncommand = \"x\"\n\n# profiles below"},
        {"a bare mcp_servers header is managed",
         "a = 1\n[mcp_servers]\nb = 2\n",
         "a = 1",
         "[mcp_servers]\nb = 2"},
        {"arrays of tables and spaced headers are not managed and end the managed table",
         "[mcp_servers.a]\nx = 1\n[[mcp_servers.list]]\ny = 2\n[ mcp_servers.b ]\nz = 3\n",
         "[[mcp_servers.list]]\ny = 2\n[ mcp_servers.b ]\nz = 3",
         "[mcp_servers.a]\nx = 1"},
        {"a header followed by a comment is no header line",
         "[mcp_servers.a] # mine\nx = 1\n",
         "[mcp_servers.a] # mine\nx = 1",
         ""},
        {"indented headers and markers count after trimming spaces and tabs",
         "a = 1\n\t # Managed by Velmo \n  [mcp_servers.a]\t\nx = 1\n",
         "a = 1",
         "  [mcp_servers.a]\t\nx = 1"},
        {"a file with carriage return and line feed pairs has no line breaks",
         "a = 1\r\n[mcp_servers.a]\r\nx = 1\r\n",
         "a = 1\r\n[mcp_servers.a]\r\nx = 1\r\n",
         ""},
        {"trailing empty and blank lines are dropped",
         "a = 1\n\n  \n\t\n",
         "a = 1",
         ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // Both functions see the same text, so each row fixes the side on which a line lands. The
        // marker line lands on neither: removal drops it, and extraction starts at the header
        // below it.
        EXPECT_EQ(CanonicalWorkspaceService::removingMCPSections(row.text), row.removed);
        EXPECT_EQ(CanonicalWorkspaceService::extractingMCPSections(row.text), row.extracted);
    }
}

// Joining puts one empty line and the marker between settings and tables and ends the file with a
// line feed. Removal has to take away just that much, or a file synced twice would differ from one
// synced once.
TEST(CodexSectionsTest, JoiningTheRemovalOfAJoinedTextGivesItBackByteForByte)
{
    const std::string generated = "[mcp_servers.\"a\"]\ncommand = \"x\"\nenabled = true";
    const auto joined = CanonicalWorkspaceService::joinConfiguration("model = \"o3\"", generated);
    EXPECT_EQ(joined, "model = \"o3\"\n\n# Managed by Velmo\n" + generated + "\n");
    // Removal gives back model = "o3" without marker or trailing blank lines, so the second join
    // adds them once and not a second time.
    EXPECT_EQ(CanonicalWorkspaceService::joinConfiguration(CanonicalWorkspaceService::removingMCPSections(joined),
                                                           generated),
              joined);
    // With no settings there is nothing to separate, so neither the marker nor an empty line is
    // written.
    EXPECT_EQ(CanonicalWorkspaceService::joinConfiguration("", generated), generated + "\n");
    // Settings made of blank lines only count as empty.
    EXPECT_EQ(CanonicalWorkspaceService::joinConfiguration("\n \n", generated), generated + "\n");
}

TEST(CodexSectionsTest, ChunksHoldOneServerWithItsSubTablesAndTheLinesThatFollow)
{
    // The quoted name holds a dot, so a split of the header at every dot would take "a.b" and its
    // env table for something else. The repeated [mcp_servers] is not valid TOML, which shows that
    // chunks are cut from text that need not parse.
    const std::string text = "model = \"o3\"\n"
                             "[mcp_servers.\"a.b\"]\n"
                             "command = \"x\"\n"
                             "\n"
                             "[mcp_servers.\"a.b\".env]\n"
                             "K = \"v\"\n"
                             "# about c\n"
                             "[mcp_servers.c]\n"
                             "url = \"https://c.example\"\n"
                             "[mcp_servers]\n"
                             "[mcp_servers]\n"
                             "[other]\n"
                             "z = 1\n";
    EXPECT_EQ(CanonicalWorkspaceService::mcpTableChunks(text),
              (Names{"[mcp_servers.\"a.b\"]\ncommand = \"x\"\n\n[mcp_servers.\"a.b\".env]\nK = \"v\"\n# about c",
                     "[mcp_servers.c]\nurl = \"https://c.example\"",
                     "[mcp_servers]\n[mcp_servers]"}));
}

// Keys with a field of their own go to that field, and the rest is kept as options text. The env
// table is divided: plain variables stay in the environment, while a secret leaves the server and
// only its name remains there.
TEST(CodexReadingTest, ReadsEveryCodexKeyOfAStdioTable)
{
    const auto parsed = CanonicalWorkspaceService::parseCodexServers(R"([mcp_servers.github]
command = "npx"
args = ["-y", "@modelcontextprotocol/server-github"]
cwd = "/work"
enabled = false
env_vars = ["HOME", "GITHUB_TOKEN", "HOME"]
disabled_tools = ["delete_repo"]
startup_timeout_sec = 20
headers = { x = "y" }
type = "stdio"

[mcp_servers.github.env]
LOG_LEVEL = "debug"
OPENAI_API_KEY = "sk-live-1234567890"
)");
    ASSERT_EQ(parsed.servers.size(), 1u);
    const auto& server = parsed.servers.front();
    EXPECT_EQ(server.name, "github");
    EXPECT_EQ(server.transport, "stdio");
    EXPECT_EQ(server.command, "npx");
    EXPECT_EQ(server.arguments, (Names{"-y", "@modelcontextprotocol/server-github"}));
    EXPECT_EQ(server.workingDirectory, "/work");
    EXPECT_FALSE(server.enabled);
    EXPECT_EQ(server.environment, (std::map<std::string, std::string>{{"LOG_LEVEL", "debug"}}));
    // Reading keeps the order and the second HOME. Sorting and dropping duplicates happen only
    // when the table is written.
    EXPECT_EQ(server.forwardedEnvironmentVariables, (Names{"HOME", "GITHUB_TOKEN", "HOME"}));
    // GITHUB_TOKEN comes from env_vars, where there is no value to look at, so its name alone
    // marks it as a secret; HOME is not marked. OPENAI_API_KEY comes from the env table.
    EXPECT_EQ(server.secretReferences, (Names{"GITHUB_TOKEN", "OPENAI_API_KEY"}));
    EXPECT_EQ(server.bearerTokenEnvironmentVariable, std::nullopt);
    EXPECT_EQ(server.disabledTools, (Names{"delete_repo"}));
    // Keys without a field come out sorted and in the spelling of toml++, hence the single quotes.
    // Note that headers is such a key; the one that fills the header map is http_headers.
    EXPECT_EQ(server.codexOptions, "headers = { x = 'y' }\nstartup_timeout_sec = 20\ntype = 'stdio'");
    EXPECT_EQ(server.sourceClients, (Names{"OpenAI Codex"}));
    // The value travels only in this list, beside the servers, so that the caller can put it into
    // the keyring.
    EXPECT_EQ(parsed.secrets, (std::vector<ImportedSecret>{{"OPENAI_API_KEY", "sk-live-1234567890"}}));
}

// A value such as ${DOCS_API_KEY} points to a secret and is none itself. The env entry turns into
// a reference and leaves the environment empty, the header keeps its text with the placeholder,
// and the list of secrets to store stays empty.
TEST(CodexReadingTest, ReadsARemoteTableAndNeverTakesAReferenceForASecret)
{
    const auto parsed = CanonicalWorkspaceService::parseCodexServers(R"([mcp_servers.docs]
url = "https://docs.example/mcp"
bearer_token_env_var = "DOCS_TOKEN"

[mcp_servers.docs.env]
DOCS_API_KEY = "${DOCS_API_KEY}"

[mcp_servers.docs.http_headers]
X-Trace = "on"
Authorization = "Bearer ${DOCS_TOKEN}"
)");
    ASSERT_EQ(parsed.servers.size(), 1u);
    const auto& server = parsed.servers.front();
    // The table has no type key; the url is what makes it a remote server.
    EXPECT_EQ(server.transport, "streamable-http");
    EXPECT_EQ(server.url, "https://docs.example/mcp");
    EXPECT_EQ(server.bearerTokenEnvironmentVariable, "DOCS_TOKEN");
    // DOCS_TOKEN is listed once, although both the bearer variable and the Authorization header
    // name it.
    EXPECT_EQ(server.secretReferences, (Names{"DOCS_API_KEY", "DOCS_TOKEN"}));
    EXPECT_EQ(server.headers,
              (std::map<std::string, std::string>{{"Authorization", "Bearer ${DOCS_TOKEN}"}, {"X-Trace", "on"}}));
    EXPECT_TRUE(server.environment.empty());
    EXPECT_TRUE(server.codexOptions.empty());
    EXPECT_TRUE(parsed.secrets.empty());
}

// Both tables use one variable name with two values. Under a shared keyring name the second value
// would replace the first, and one server would start with the wrong key.
TEST(CodexReadingTest, TwoTablesWithDifferentValuesForOneVariableGetDistinctKeyringNames)
{
    const auto parsed = CanonicalWorkspaceService::parseCodexServers(R"([mcp_servers.a.env]
OPENAI_API_KEY = "sk-first-1234567890"
[mcp_servers.b.env]
OPENAI_API_KEY = "sk-second-1234567890"
)");
    ASSERT_EQ(parsed.secrets.size(), 2u);
    EXPECT_NE(parsed.secrets[0].name, parsed.secrets[1].name);
    EXPECT_NE(parsed.secrets[0].value, parsed.secrets[1].value);
}

// This reader never throws on these inputs: text that does not parse gives an empty result.
// Reading the file for an import is stricter and reports the error instead.
TEST(CodexReadingTest, BadInputGivesFewerOrNoServers)
{
    // The servers in the last row have empty tables, so a table needs neither command nor url to
    // count as a server.
    const struct {
        const char* description;
        std::string text;
        Names names;
    } cases[] = {
        {"not TOML", "[mcp_servers.a\ncommand = ", {}},
        {"no mcp_servers table", "model = \"o3\"\n", {}},
        {"mcp_servers is no table", "mcp_servers = 3\n", {}},
        {"a value under mcp_servers that is no table is skipped",
         "[mcp_servers]\nloose = \"x\"\n[mcp_servers.kept]\ncommand = \"y\"\n", {"kept"}},
        {"servers come sorted by name", "[mcp_servers.beta]\n[mcp_servers.Alpha]\n[mcp_servers.alpha2]\n",
         {"Alpha", "alpha2", "beta"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        const auto parsed = CanonicalWorkspaceService::parseCodexServers(row.text);
        EXPECT_EQ(namesOf(parsed.servers), row.names);
        EXPECT_TRUE(parsed.secrets.empty());
    }
}

// A string where an array is expected is neither forwarded nor taken for a secret name. It is kept
// as an option, so that writing the table again does not lose it.
TEST(CodexReadingTest, EnvVarsThatIsNoArrayOfStringsStaysAnOption)
{
    const auto parsed = CanonicalWorkspaceService::parseCodexServers(
        "[mcp_servers.a]\ncommand = \"x\"\nenv_vars = \"GITHUB_TOKEN\"\n");
    ASSERT_EQ(parsed.servers.size(), 1u);
    EXPECT_TRUE(parsed.servers.front().forwardedEnvironmentVariables.empty());
    EXPECT_TRUE(parsed.servers.front().secretReferences.empty());
    EXPECT_EQ(parsed.servers.front().codexOptions, "env_vars = 'GITHUB_TOKEN'");
}

class CodexGenerationTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. It waits at most 100 times 50 ms, so 5 s, and
    // then goes on even if the PATH is still unknown.
    static void SetUpTestSuite()
    {
        // The PATH written for direct commands includes the login shell's,
        // which is learned in the background; wait until it is known so
        // that every generation of this run sees the same value.
        for (int attempt = 0; attempt < 100 && !LoginShellPATH::cached(); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    // Asks a resolver for the same home as the generator gets. The value differs between machines,
    // so expected text has to be built from this call.
    std::string childPATH() const { return RuntimeResolver::forHome(home_).childPATH(); }

    std::string generated(const std::vector<CanonicalMCPServer>& servers) const
    {
        return workspace_.generateCodexMCPConfiguration(servers, {workerPath, RuntimeResolver::forHome(home_)});
    }

    // Members are set up in the order they are declared: home_ is derived from folder_, and
    // workspace_ from both. Moving folder_ down would use it before it exists.
    testing::TemporaryDirectory folder_;
    fs::path home_ = folder_ / "home";
    CanonicalWorkspaceService workspace_{folder_ / "root", home_};
};

// The keys of the server have to come before the env header, since in TOML a line after a header
// belongs to that table. PATH is added because the server brings none, and it takes its sorted
// place between LOG_LEVEL and ZED.
TEST_F(CodexGenerationTest, AStdioTableHasItsLinesInOrderAndThePATHOfTheResolver)
{
    auto server = stdioServer("files", missingCommand, {"--root", "/srv/data"});
    server.workingDirectory = "/srv";
    // LANG, HOME, LANG is written as HOME, LANG: sorted and without the duplicate.
    server.forwardedEnvironmentVariables = {"LANG", "HOME", "LANG"};
    server.environment = {{"LOG_LEVEL", "debug"}, {"ZED", "1"}};
    EXPECT_EQ(generated({server}), "[mcp_servers.\"files\"]\n"
                                   "command = \"/nonexistent/velmo-test-server\"\n"
                                   "args = [\"--root\", \"/srv/data\"]\n"
                                   "cwd = \"/srv\"\n"
                                   "env_vars = [\"HOME\", \"LANG\"]\n"
                                   "enabled = true\n"
                                   "\n"
                                   "[mcp_servers.\"files\".env]\n"
                                   "\"LOG_LEVEL\" = \"debug\"\n"
                                   "\"PATH\" = " + CanonicalWorkspaceService::quoted(childPATH()) + "\n"
                                   "\"ZED\" = \"1\"");
}

// The generator does not sort: b stays before a. Empty fields leave no line, so there is no args,
// cwd or env_vars here, and the remote server gets no env table.
TEST_F(CodexGenerationTest, ServersComeInTheGivenOrderOneEmptyLineApart)
{
    auto first = stdioServer("b", missingCommand);
    // A PATH of the server's own wins over the resolver's, which also lets the expected text be
    // fixed.
    first.environment = {{"PATH", "/bin"}};
    first.enabled = false;
    auto second = remoteServer("a", "https://a.example/mcp");
    EXPECT_EQ(generated({first, second}), "[mcp_servers.\"b\"]\n"
                                          "command = \"/nonexistent/velmo-test-server\"\n"
                                          "enabled = false\n"
                                          "\n"
                                          "[mcp_servers.\"b\".env]\n"
                                          "\"PATH\" = \"/bin\"\n"
                                          "\n"
                                          "[mcp_servers.\"a\"]\n"
                                          "url = \"https://a.example/mcp\"\n"
                                          "enabled = true");
    // No servers give an empty string, without a stray line feed.
    EXPECT_EQ(generated({}), "");
}

// Codex starts the worker with the id of the server in place of the real command. Neither npx nor
// the name API_TOKEN appears in the file. No PATH is added to such an entry either, in contrast to
// a direct one.
TEST_F(CodexGenerationTest, ServersWithSecretsOrASignInStartTheWorkerAsTheirLauncher)
{
    auto local = stdioServer("local", "npx", {"-y", "pkg"});
    local.secretReferences = {"API_TOKEN"};
    local.workingDirectory = "/srv";
    local.forwardedEnvironmentVariables = {"HOME"};
    local.environment = {{"LOG_LEVEL", "debug"}};
    auto remote = remoteServer("remote", "https://r.example/mcp");
    remote.usesOAuth = true;
    // Folder and forwarded variables are written for the local launcher only; for the remote one
    // they must leave no trace.
    remote.workingDirectory = "/ignored";
    remote.forwardedEnvironmentVariables = {"HOME"};
    const auto id = [](const CanonicalMCPServer& server) { return server.id.text(); };
    EXPECT_EQ(generated({local, remote}), "[mcp_servers.\"local\"]\n"
                                          "command = \"/opt/velmo/bin/velmo-worker\"\n"
                                          "args = [\"--launch-mcp\", \"" + id(local) + "\"]\n"
                                          "cwd = \"/srv\"\n"
                                          "env_vars = [\"HOME\"]\n"
                                          "enabled = true\n"
                                          "\n"
                                          "[mcp_servers.\"local\".env]\n"
                                          "\"LOG_LEVEL\" = \"debug\"\n"
                                          "\n"
                                          "[mcp_servers.\"remote\"]\n"
                                          "command = \"/opt/velmo/bin/velmo-worker\"\n"
                                          "args = [\"--launch-mcp\", \"" + id(remote) + "\"]\n"
                                          "enabled = true");
}

// The two cases that look like launcher cases but are not. A bearer variable is only a name that
// Codex can use itself, and a sign-in sends a server through the worker only when it is remote.
TEST_F(CodexGenerationTest, RemoteWithoutSecretsKeepsItsBearerVariableAndStdioSignInStaysDirect)
{
    auto remote = remoteServer("remote", "https://r.example/mcp");
    remote.bearerTokenEnvironmentVariable = "R_TOKEN";
    auto local = stdioServer("local");
    local.usesOAuth = true;
    local.environment = {{"PATH", "/bin"}};
    EXPECT_EQ(generated({remote, local}), "[mcp_servers.\"remote\"]\n"
                                          "url = \"https://r.example/mcp\"\n"
                                          "bearer_token_env_var = \"R_TOKEN\"\n"
                                          "enabled = true\n"
                                          "\n"
                                          "[mcp_servers.\"local\"]\n"
                                          "command = \"/nonexistent/velmo-test-server\"\n"
                                          "enabled = true\n"
                                          "\n"
                                          "[mcp_servers.\"local\".env]\n"
                                          "\"PATH\" = \"/bin\"");
}

// The stored path may be that of a worker that has since moved, so the current one replaces it.
// The arguments stay as they are, without --launch-mcp.
TEST_F(CodexGenerationTest, ARouterEntryStartsTheWorker)
{
    auto router = stdioServer("velmo-router", "/old/velmo-worker", {"--router"});
    router.environment = {{"PATH", "/bin"}};
    EXPECT_EQ(generated({router}), "[mcp_servers.\"velmo-router\"]\n"
                                   "command = \"/opt/velmo/bin/velmo-worker\"\n"
                                   "args = [\"--router\"]\n"
                                   "enabled = true\n"
                                   "\n"
                                   "[mcp_servers.\"velmo-router\".env]\n"
                                   "\"PATH\" = \"/bin\"");
}

// Once a server has options, headers or disabled tools, its table is printed by toml++. That is
// why the header has no quotes, the keys are sorted and the array has inner spaces, unlike in the
// tests above.
TEST_F(CodexGenerationTest, OptionsHeadersAndDisabledToolsGoThroughTOMLAndNeverOverrideGeneratedKeys)
{
    auto server = remoteServer("docs", "https://docs.example/mcp");
    // One option is new and two clash with generated keys. The timeout is taken over, while
    // enabled and url keep the values of the server.
    server.codexOptions = "startup_timeout_sec = 30\nenabled = false\nurl = 'https://evil.example'";
    server.headers = {{"X-Trace", "on"}};
    server.disabledTools = {"delete"};
    EXPECT_EQ(generated({server}), "[mcp_servers.docs]\n"
                                   "disabled_tools = [ \"delete\" ]\n"
                                   "enabled = true\n"
                                   "startup_timeout_sec = 30\n"
                                   "url = \"https://docs.example/mcp\"\n"
                                   "\n"
                                   "[mcp_servers.docs.http_headers]\n"
                                   "X-Trace = \"on\"");

    // Options that do not parse are dropped as a whole, and the server is still written. The
    // disabled tool keeps the table on the toml++ path.
    server.codexOptions = "not toml = = =";
    server.headers.clear();
    EXPECT_EQ(generated({server}), "[mcp_servers.docs]\n"
                                   "disabled_tools = [ \"delete\" ]\n"
                                   "enabled = true\n"
                                   "url = \"https://docs.example/mcp\"");
}

TEST_F(CodexGenerationTest, NamesAndValuesOfAnyTextReadBackUnchanged)
{
    const Names names{"my.server", "my server", "say \"hi\"", "ünï"};
    std::vector<CanonicalMCPServer> servers;
    for (const auto& name : names) {
        auto server = stdioServer(name, missingCommand, {"line\nbreak", std::string("bell\x07")});
        // The literal is split because the c of control is a hex digit and would become part of
        // the escape.
        server.environment = {{"NOTE", std::string("tab\tand\x01") + "control"}};
        servers.push_back(server);
    }
    const auto parsed = CanonicalWorkspaceService::parseCodexServers(generated(servers));
    // Reading sorts by name, and a space comes before a dot, so "my server" moves ahead of
    // "my.server".
    ASSERT_EQ(namesOf(parsed.servers), (Names{"my server", "my.server", "say \"hi\"", "ünï"}));
    for (const auto& server : parsed.servers) {
        SCOPED_TRACE(server.name);
        EXPECT_EQ(server.command, missingCommand);
        EXPECT_EQ(server.arguments, (Names{"line\nbreak", std::string("bell\x07")}));
        EXPECT_EQ(server.environment.at("NOTE"), std::string("tab\tand\x01") + "control");
        // The added PATH is read back as an ordinary variable of the server.
        EXPECT_EQ(server.environment.at("PATH"), childPATH());
    }
}

TEST_F(CodexGenerationTest, ReadingWhatWasGeneratedGivesTheServersBack)
{
    auto server = stdioServer("files", missingCommand, {"--root", "/srv"});
    server.workingDirectory = "/srv";
    server.forwardedEnvironmentVariables = {"HOME"};
    // Without a PATH of its own the server would get one during generation, and the copy read back
    // would have a variable more than the original.
    server.environment = {{"PATH", "/bin"}, {"LOG_LEVEL", "info"}};
    // Already in the form toml++ prints, so the text can be compared directly after the round
    // trip.
    server.codexOptions = "startup_timeout_sec = 30";
    server.disabledTools = {"rm"};
    server.enabled = false;
    const auto parsed = CanonicalWorkspaceService::parseCodexServers(generated({server}));
    ASSERT_EQ(parsed.servers.size(), 1u);
    const auto& read = parsed.servers.front();
    // The server read back names OpenAI Codex as its source, which the original does not, so the
    // test asks for equivalent configuration and not for equality.
    EXPECT_TRUE(CanonicalWorkspaceService::equivalentConfiguration(read, server));
    EXPECT_EQ(read.codexOptions, server.codexOptions);
    EXPECT_EQ(read.disabledTools, server.disabledTools);
}

} // namespace
} // namespace velmo
