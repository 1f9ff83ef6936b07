/*
 * Checks how a canonical server definition becomes an entry in a client's configuration, from a
 * single entry up to the plan for a whole client. The first tests call generatedConfiguration,
 * either with a URL key and a type flag or with an EntryStyle, and compare the JSON it returns.
 * preservingOptions is then tested alone, merging such an entry with what the client already had.
 * The DeploymentPlanTest fixture drives deploymentPlan, where the routing mode, the client's rules
 * and the existing section together decide which entries are written, kept or dropped.
 */
#include "adapters/MCPJSONServerCodecGeneration.h"

#include "ClientAdapterTestSupport.h"
#include "TemporaryDirectory.h"
#include "adapters/ClientAdapterError.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using nlohmann::json;
using namespace MCPJSONServerCodec;
using testing::remoteServer;
using testing::stdioServer;
using testing::TemporaryDirectory;
using testing::withSecret;
using testing::entryCommands;
using testing::workerCommand;

// An untouched EntryStyle: the tests below expect command entries without a type from it, and an
// OAuth remote started through the launcher.
EntryStyle claudeDesktopStyle() { return {}; }
// Of the three styles this one alone sets commandType and bearerHeader, which put "type": "stdio"
// on command entries and turn a bearer variable into an Authorization header.
EntryStyle claudeCodeStyle() { return {.remoteURLKey = "url", .remoteType = true, .commandType = true, .bearerHeader = true}; }
// commandType is left unset, so a remote entry carries its transport as the type while a stdio
// entry has no type at all.
EntryStyle cursorStyle() { return {.remoteURLKey = "url", .remoteType = true}; }

// The entry carries the server's id instead of its name, which keeps two servers of one name
// apart. It has neither type nor env, so a test whose style or server adds those must put them in,
// or take them out, itself.
json launcherEntry(const CanonicalMCPServer& server) {
    return {{"command", workerCommand()}, {"args", {"--launch-mcp", server.id.text()}}};
}

TEST(EntryGenerationTest, SharedGeneratorWritesRemoteLauncherAndDirectEntries) {
    CanonicalMCPServer withHeaders = remoteServer("docs", "https://docs.example/mcp", "http");
    withHeaders.headers = {{"X-Team", "blue"}};
    CanonicalMCPServer events = remoteServer("events", "https://events.example/sse", "sse");
    // The last argument says where the secret goes: the "header:" prefix makes it a header of the
    // remote server, while github below names an environment variable. Either way the expected
    // entry starts the launcher and shows no sign of the secret.
    CanonicalMCPServer keyed = withSecret(remoteServer("keyed", "https://keyed.example/mcp"), "KEYED_TOKEN", "header:Authorization");
    CanonicalMCPServer signedIn = remoteServer("signed", "https://signed.example/mcp");
    signedIn.usesOAuth = true;
    CanonicalMCPServer secretStdio = withSecret(stdioServer("github", "npx"), "GITHUB_TOKEN", "GITHUB_TOKEN");
    secretStdio.environment = {{"LOG", "debug"}};
    // The transport says http but the URL is empty, so the generator has to go by the command. If
    // the transport alone decided, this server would get an entry with an empty URL and nothing to
    // start.
    CanonicalMCPServer noURL = remoteServer("half", "", "http");
    noURL.command = "/opt/tools/half-server";
    noURL.arguments = {"--port", "1"};
    CanonicalMCPServer ownPATH = stdioServer("own-path", "/opt/tools/server", {"a"});
    // PATH is already set here and must win over childPATH; the half server above has no
    // environment and gains a PATH.
    ownPATH.environment = {{"PATH", "/custom/bin"}};
    ownPATH.workingDirectory = "/srv/work";

    // Taken from the same resolver the generator is given, so the expected value holds no literal
    // search path.
    const std::string childPATH = entryCommands().resolver.childPATH();
    // remoteURLKey and includeType are the two choices of the overload without a style: the member
    // name the URL is written under, and whether remote and command entries alike get a type.
    struct Row {
        std::string description;
        CanonicalMCPServer server;
        std::string remoteURLKey;
        bool includeType;
        json expected;
    };
    // withHeaders appears twice to show both choices: "url" with a type gives three members,
    // "serverUrl" without one gives two. In the launcher rows for keyed and signedIn the URL is
    // absent as well, so the id is all the client learns of the remote server.
    const std::vector<Row> rows{
        {"remote with headers", withHeaders, "url", true,
         {{"url", "https://docs.example/mcp"}, {"type", "http"}, {"headers", {{"X-Team", "blue"}}}}},
        {"sse keeps its type", events, "url", true, {{"url", "https://events.example/sse"}, {"type", "sse"}}},
        {"any other remote transport is http", remoteServer("x", "https://x.example"),
         "url", true, {{"url", "https://x.example"}, {"type", "http"}}},
        {"serverUrl without type", withHeaders, "serverUrl", false,
         {{"serverUrl", "https://docs.example/mcp"}, {"headers", {{"X-Team", "blue"}}}}},
        {"keyring header needs the launcher", keyed, "url", true,
         {{"command", workerCommand()}, {"args", {"--launch-mcp", keyed.id.text()}}, {"type", "stdio"}}},
        {"OAuth needs the launcher", signedIn, "serverUrl", false, launcherEntry(signedIn)},
        {"secret stdio keeps its plain environment and gets no PATH", secretStdio, "url", true,
         {{"command", workerCommand()}, {"args", {"--launch-mcp", secretStdio.id.text()}}, {"type", "stdio"},
          {"env", {{"LOG", "debug"}}}}},
        {"remote without URL is a command entry", noURL, "url", false,
         {{"command", "/opt/tools/half-server"}, {"args", {"--port", "1"}}, {"env", {{"PATH", childPATH}}}}},
        {"an existing PATH and the working directory stay", ownPATH, "url", true,
         {{"command", "/opt/tools/server"}, {"args", {"a"}}, {"type", "stdio"}, {"cwd", "/srv/work"},
          {"env", {{"PATH", "/custom/bin"}}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(generatedConfiguration(row.server, row.remoteURLKey, row.includeType, entryCommands()), row.expected);
    }
}

TEST(EntryGenerationTest, DirectEntriesOfTheSharedGeneratorAreResolved) {
    CanonicalMCPServer shell = stdioServer("shell", "sh", {"-c", "exit 0"});
    // The expected command comes from the resolver because the place of sh differs between
    // machines. If sh cannot be resolved the test stops here, as the comparisons below would then
    // mean nothing.
    ResolvedCommand resolved = entryCommands().resolver.resolve("sh", {"-c", "exit 0"});
    ASSERT_FALSE(resolved.failure);
    json entry = generatedConfiguration(shell, "url", false, entryCommands());
    EXPECT_EQ(entry.at("command"), resolved.executable);
    EXPECT_EQ(entry.at("args"), resolved.arguments);
}

// The stored path /old/place/velmo must not reach the client through either overload. The argument
// stays, but the program is the current worker, so an entry written after the executable has moved
// still starts.
TEST(EntryGenerationTest, RouterEntryStartsTheWorker) {
    CanonicalMCPServer router = stdioServer("velmo-router", "/old/place/velmo", {"--router"});
    EXPECT_EQ(generatedConfiguration(router, claudeDesktopStyle(), entryCommands()),
              (json{{"command", workerCommand()}, {"args", {"--router"}}}));
    EXPECT_EQ(generatedConfiguration(router, "url", true, entryCommands()).at("command"), workerCommand());
}

// A credential the definition still holds in its plain environment is
// left out of the entry, which starts the launcher instead; a reference and
// an ordinary setting stay as they are.
TEST(EntryGenerationTest, APlainTextCredentialMakesALauncherEntryWithoutIt) {
    CanonicalMCPServer server = stdioServer("handwritten");
    server.environment = {{"OPENAI_API_KEY", "sk-plain"}, {"GITHUB_TOKEN", "${GITHUB_TOKEN}"}, {"LOG_LEVEL", "debug"}};
    json expected = launcherEntry(server);
    expected["env"] = {{"GITHUB_TOKEN", "${GITHUB_TOKEN}"}, {"LOG_LEVEL", "debug"}};
    for (const EntryStyle& style : {claudeDesktopStyle(), claudeCodeStyle(), cursorStyle()}) {
        json entry = generatedConfiguration(server, style, entryCommands());
        // One expected entry serves all three styles, since their launcher entries differ at most
        // in the type. Claude Code adds one; erasing a key the other two lack does nothing.
        entry.erase("type");
        EXPECT_EQ(entry, expected);
    }
    // With the plain key gone, a reference and an ordinary setting remain, and the entry starts
    // the server's own command again. It is the plain value that calls for the launcher, not a
    // variable name such as GITHUB_TOKEN.
    server.environment.erase("OPENAI_API_KEY");
    EXPECT_EQ(generatedConfiguration(server, claudeDesktopStyle(), entryCommands()).at("command"), server.command)
        << "a reference alone needs no launcher";
}

TEST(EntryGenerationTest, ClientStylesDifferInTypeHeadersAndRemoteEntries) {
    // This server has both a written Authorization header and a bearer variable, so a style must
    // choose. Claude Code writes the literal text "Bearer ${API_TOKEN}" in place of "Basic old",
    // leaving the variable unexpanded; Cursor keeps "Basic old" and does not mention the variable.
    // X-Plain passes through both.
    CanonicalMCPServer remote = remoteServer("api", "https://api.example/mcp", "sse");
    remote.headers = {{"Authorization", "Basic old"}, {"X-Plain", "1"}};
    remote.bearerTokenEnvironmentVariable = "API_TOKEN";
    CanonicalMCPServer signedIn = remoteServer("signed", "https://signed.example/mcp");
    signedIn.usesOAuth = true;
    // Unlike the overload with a URL key, the one with a style leaves npx as a bare name and adds
    // no PATH beside MODE.
    CanonicalMCPServer local = stdioServer("local", "npx", {"-y", "pkg"});
    local.environment = {{"MODE", "x"}};

    struct Row {
        std::string description;
        CanonicalMCPServer server;
        EntryStyle style;
        json expected;
    };
    const std::vector<Row> rows{
        {"Claude Code: bearer reference replaces the Authorization header", remote, claudeCodeStyle(),
         {{"type", "sse"},
          {"url", "https://api.example/mcp"},
          {"headers", {{"Authorization", "Bearer ${API_TOKEN}"}, {"X-Plain", "1"}}}}},
        {"Claude Code: stdio typed, unresolved, no PATH", local, claudeCodeStyle(),
         {{"command", "npx"}, {"args", {"-y", "pkg"}}, {"type", "stdio"}, {"env", {{"MODE", "x"}}}}},
        {"Cursor: remote keeps its plain headers, no bearer reference", remote, cursorStyle(),
         {{"type", "sse"},
          {"url", "https://api.example/mcp"},
          {"headers", {{"Authorization", "Basic old"}, {"X-Plain", "1"}}}}},
        {"Cursor: stdio untyped", local, cursorStyle(), {{"command", "npx"}, {"args", {"-y", "pkg"}}, {"env", {{"MODE", "x"}}}}},
        {"Claude Desktop: OAuth remote through the launcher", signedIn, claudeDesktopStyle(), launcherEntry(signedIn)},
        {"Claude Desktop: stdio as written", local, claudeDesktopStyle(),
         {{"command", "npx"}, {"args", {"-y", "pkg"}}, {"env", {{"MODE", "x"}}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(generatedConfiguration(row.server, row.style, entryCommands()), row.expected);
    }
}

// The managed keys go even where the generated entry lacks them: url, type and env of the old
// entry vanish although generated holds just command and args. Otherwise a server changed from
// remote to stdio would keep a stale URL beside its new command.
TEST(OptionPreservationTest, KeepsTheClientsOwnMembersOnly) {
    const json generated = {{"command", "/bin/tool"}, {"args", {"x"}}};
    struct Row {
        std::string description;
        // Empty means the client has no entry, which is passed on as a null pointer. That differs
        // from an entry that is a string or an array, which exists but has no options to carry
        // over.
        std::optional<json> existing;
        json expected;
    };
    const std::vector<Row> rows{
        {"absent", std::nullopt, generated},
        {"client options survive; managed keys and disabled go",
         json{{"autoApprove", {"read"}}, {"timeout", 30}, {"disabled", true}, {"url", "https://stale"},
              {"type", "http"}, {"env", {{"OLD", "1"}}}},
         {{"autoApprove", {"read"}}, {"timeout", 30}, {"command", "/bin/tool"}, {"args", {"x"}}}},
        {"a string is replaced", json("not an entry"), generated},
        {"an array is replaced", json::array({1, 2}), generated},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(preservingOptions(row.existing ? &*row.existing : nullptr, generated), row.expected);
    }
}

// Plans are made for one client, Cursor, whose routing mode is held by a store on a fresh
// temporary folder, so no mode carries over from test to test. A test that does not call route
// gets direct writes.
class DeploymentPlanTest : public ::testing::Test {
protected:
    // includeExisting is the switch for the security fix: with it, entries the client already has
    // for managed servers are regenerated even where routing would leave them alone. The plan
    // comes back as a value, so a test can pass its section in again as the client's next state.
    DeploymentPlan plan(const std::vector<CanonicalMCPServer>& servers, const json& existing,
                        const PlanRules& rules = {}, bool includeExisting = false) const {
        return deploymentPlan("Cursor", servers, existing, includeExisting, routing, rules, entryCommands());
    }
    void route() const { routing.setMode(ClientRoutingMode::routed, "Cursor"); }
    // An empty deploys function leaves no server out, whatever its transport.
    static PlanRules desktopRules() { return {.style = claudeDesktopStyle(), .deploys = {}}; }

    // Must stay above routing, which is built from its path: members are initialised in order of
    // declaration and destroyed in reverse, so the folder also outlives the store.
    TemporaryDirectory temporary;
    RoutingModeStore routing{temporary.path()};
    CanonicalMCPServer router = stdioServer("velmo-router", "/usr/bin/velmo", {"--router"});
    CanonicalMCPServer alpha = stdioServer("alpha");
    CanonicalMCPServer beta = stdioServer("beta");
};

TEST_F(DeploymentPlanTest, RoutedClientWithARouterReceivesOnlyTheRouterEntry) {
    route();
    CanonicalMCPServer disabled = stdioServer("gone");
    disabled.enabled = false;
    // Three entries, three outcomes. alpha's command differs from its definition, so it counts as
    // the user's and stays; gone belongs to a disabled server and is removed, although its command
    // is not the server's either; mine matches no server and stays. The preserved count of 2 is
    // alpha and mine, and alpha is listed as skipped as well.
    const json existing = {{"alpha", {{"command", "/user/alpha"}}}, {"gone", {{"command", "x"}}}, {"mine", {{"command", "y"}}}};

    DeploymentPlan result = plan({alpha, disabled, router}, existing, desktopRules());

    EXPECT_EQ(result.section, (json{{"alpha", {{"command", "/user/alpha"}}},
                                    {"mine", {{"command", "y"}}},
                                    {"velmo-router", {{"command", workerCommand()}, {"args", {"--router"}}}}}));
    EXPECT_EQ(result.deployedServerCount, 1);
    EXPECT_EQ(result.preservedServerCount, 2) << "the entries that stay as they are";
    EXPECT_TRUE(result.overwrittenServerNames.empty());
    EXPECT_EQ(result.skippedServerNames, std::vector<std::string>{"alpha"}) << "the user's own entry stays";
    EXPECT_EQ(result.removedServerNames, std::vector<std::string>{"gone"});
}

// Routing a client: the entries of the servers the router fronts that hold
// nothing but what a direct sync writes give way to the router (one the
// direct sync wrote, one as the user wrote it before Velmo imported it);
// the user's own server and an entry with a change of the user's stay; and
// going back to direct writes the servers again.
TEST_F(DeploymentPlanTest, RoutingAClientReplacesTheEntriesOfTheServersTheRouterFronts) {
    const CanonicalMCPServer gamma = stdioServer("gamma");
    const std::vector<CanonicalMCPServer> servers{alpha, beta, gamma, router};
    // gamma's entry has a command alone, without the empty args array a sync would write, and must
    // still count as holding nothing of the user's.
    const json userEntries = {{"mine", {{"command", "y"}}}, {"gamma", {{"command", gamma.command}}}};
    // gamma is not among the servers of this first plan, so its entry passes through as a
    // stranger's, the state before an import. alpha and beta are written in direct mode.
    json synced = plan({alpha, beta, router}, userEntries, desktopRules()).section;
    // One added option is enough to make the entry the user's; without this line beta would be
    // removed along with alpha and gamma.
    synced["beta"]["autoApprove"] = {"read"};

    route();
    const DeploymentPlan routed = plan(servers, synced, desktopRules());
    EXPECT_EQ(routed.section, (json{{"beta", synced["beta"]},
                                    {"mine", {{"command", "y"}}},
                                    {"velmo-router", {{"command", workerCommand()}, {"args", {"--router"}}}}}));
    EXPECT_EQ(routed.preservedServerCount, 2);
    EXPECT_EQ(routed.skippedServerNames, std::vector<std::string>{"beta"});
    EXPECT_EQ(routed.removedServerNames, (std::vector<std::string>{"alpha", "gamma"}));

    routing.setMode(ClientRoutingMode::direct, "Cursor");
    // The routed section is the input here, so alpha and gamma must be rebuilt from their
    // definitions alone, to the same entry alpha had before routing.
    const DeploymentPlan direct = plan(servers, routed.section, desktopRules());
    EXPECT_EQ(direct.section.at("alpha"), synced.at("alpha"));
    EXPECT_TRUE(direct.section.contains("gamma"));
    EXPECT_TRUE(direct.section.contains("mine"));
    EXPECT_FALSE(direct.section.contains("velmo-router")) << "the router would show every tool twice";
    EXPECT_EQ(direct.removedServerNames, std::vector<std::string>{"velmo-router"});
    EXPECT_TRUE(direct.skippedServerNames.empty());
}

TEST_F(DeploymentPlanTest, RoutedWithoutARouterAndDirectModes) {
    // Routed mode with no router among the servers falls back on direct entries, here 2. Without
    // that the client would be left with no way to reach its servers.
    route();
    EXPECT_EQ(plan({alpha, beta}, json::object(), desktopRules()).deployedServerCount, 2);

    routing.setMode(ClientRoutingMode::direct, "Cursor");
    DeploymentPlan direct = plan({alpha, router}, json::object(), desktopRules());
    EXPECT_EQ(direct.section.size(), 1u);
    EXPECT_TRUE(direct.section.contains("alpha"));
    EXPECT_TRUE(direct.skippedServerNames.empty()) << "the router entry is none of the user's servers";
}

// A direct sync, and a security fix of a direct client, drop the router
// entry under the router server's name, known by its "--router" argument
// whatever it starts: the worker has often moved since the routed sync. An
// entry of that name without the argument is the user's.
TEST_F(DeploymentPlanTest, ADirectClientLosesOnlyTheRouterEntry) {
    const json written = {{"command", workerCommand()}, {"args", {"--router"}}};
    // The extra autoApprove does not save this entry, unlike beta's in the routing test: the
    // router entry is known by its argument and is not compared with a generated one.
    const json stored = {{"command", router.command}, {"args", {"--router"}}, {"autoApprove", true}};
    const json moved = {{"command", "/home/me/old-build/velmo"}, {"args", {"--router"}}};
    // "--router-port" begins with "--router", so the argument has to match as a whole; a prefix
    // match would delete the user's program.
    const json users = {{"command", "/usr/bin/other"}, {"args", {"serve", "--router-port"}}};
    struct Row {
        std::string description;
        json entry;
        bool securityFix;
        bool stays;
    };
    const std::vector<Row> rows{
        {"written by a routed sync", written, false, false},
        {"written by the security fix", written, true, false},
        {"starting the stored command", stored, false, false},
        {"starting an executable since moved", moved, false, false},
        {"starting an executable since moved, security fix", moved, true, false},
        {"the user's own program", users, false, true},
        {"the user's own program, security fix", users, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        const DeploymentPlan result = plan({alpha, router}, {{"velmo-router", row.entry}}, desktopRules(), row.securityFix);
        EXPECT_EQ(result.section.contains("velmo-router"), row.stays);
        if (row.stays)
            EXPECT_EQ(result.section.at("velmo-router"), row.entry);
        EXPECT_EQ(result.removedServerNames, row.stays ? std::vector<std::string>{} : std::vector<std::string>{"velmo-router"});
        EXPECT_TRUE(result.section.contains("alpha"));
    }
}

TEST_F(DeploymentPlanTest, SecurityFixRegeneratesTheClientsEntriesOfManagedServers) {
    route();
    // The client's entry holds a credential the definition does not have. Regenerating drops the
    // whole env and the user's command, leaving the definition's command with empty args. beta has
    // no entry and the client is routed, so none is added, and the deployed count of 2 is alpha
    // and the router.
    const json existing = {{"alpha", {{"command", "/user/alpha"}, {"env", {{"TOKEN", "plain-secret"}}}}}};
    DeploymentPlan result = plan({alpha, beta, router}, existing, desktopRules(), true);
    EXPECT_EQ(result.section.at("alpha"), (json{{"command", "/opt/tools/server"}, {"args", json::array()}}));
    EXPECT_FALSE(result.section.contains("beta"));
    EXPECT_EQ(result.deployedServerCount, 2);
    EXPECT_EQ(result.overwrittenServerNames, std::vector<std::string>{"alpha"});
}

TEST_F(DeploymentPlanTest, CountsAndNameListsFollowTheClientsMemberAsRead) {
    // Two servers of one name compete for one entry. The later in the list wins, as second's id in
    // the expected args shows, and the client's autoApprove survives.
    CanonicalMCPServer first = withSecret(stdioServer("twin", "/a"), "Z_KEY", "Z_KEY");
    CanonicalMCPServer second = withSecret(stdioServer("twin", "/b"), "A_KEY", "A_KEY");
    second.secretReferences = {"Z_KEY"};
    CanonicalMCPServer Upper = stdioServer("Zulu");
    const json existing = {{"twin", {{"command", "/old"}, {"autoApprove", true}}}, {"other", "not an object"}};

    DeploymentPlan result = plan({Upper, first, second, alpha}, existing, desktopRules());

    EXPECT_EQ(result.section.at("twin"), (json{{"autoApprove", true},
                                               {"command", workerCommand()},
                                               {"args", {"--launch-mcp", second.id.text()}}}));
    EXPECT_EQ(result.section.at("other"), "not an object");
    // The count follows servers, not entries: Zulu, both twins and alpha make 4, though they fill
    // just three names of the section. For the same reason "twin" is listed twice as overwritten,
    // while the one preserved entry is the string under "other".
    EXPECT_EQ(result.deployedServerCount, 4);
    EXPECT_EQ(result.preservedServerCount, 1);
    EXPECT_EQ(result.overwrittenServerNames, (std::vector<std::string>{"twin", "twin"}));
    EXPECT_TRUE(result.skippedServerNames.empty());
    // Z_KEY comes from both twins but is listed once, and the names are sorted rather than in
    // server order.
    EXPECT_EQ(result.keychainSecretNames, (std::vector<std::string>{"A_KEY", "Z_KEY"}));
}

TEST_F(DeploymentPlanTest, ClientRulesLeaveServersOutAndSplitSecretNames) {
    CanonicalMCPServer remoteKeyed = withSecret(remoteServer("remote-keyed", "https://r.example"), "R_KEY", "R_VAR");
    CanonicalMCPServer localKeyed = withSecret(stdioServer("local-keyed"), "L_KEY", "L_VAR");
    // With these two flags a remote server's secret is reported by its variable, R_VAR, among the
    // external names, and its keyring name R_KEY stays out of the keychain list. The entry itself
    // still goes through the launcher.
    PlanRules codeRules{.style = claudeCodeStyle(), .deploys = {}, .keychainNamesFromLocalServersOnly = true,
                        .remoteSecretsFromClientEnvironment = true};
    DeploymentPlan code = plan({remoteKeyed, localKeyed}, json::object(), codeRules);
    EXPECT_EQ(code.section.at("remote-keyed").at("args"), (json{"--launch-mcp", remoteKeyed.id.text()}));
    EXPECT_EQ(code.keychainSecretNames, std::vector<std::string>{"L_KEY"});
    EXPECT_EQ(code.externalEnvironmentSecretNames, std::vector<std::string>{"R_VAR"});

    // A server the deploys function turns down is reported as skipped, and its R_KEY does not
    // appear among the keychain names.
    PlanRules stdioOnly{.style = claudeDesktopStyle(),
                        .deploys = [](const CanonicalMCPServer& server) { return server.transport == "stdio"; }};
    DeploymentPlan desktop = plan({remoteKeyed, localKeyed}, json::object(), stdioOnly);
    EXPECT_EQ(desktop.skippedServerNames, std::vector<std::string>{"remote-keyed"});
    EXPECT_EQ(desktop.keychainSecretNames, std::vector<std::string>{"L_KEY"});
}

// A client rule that leaves a server out must not leave the client's own
// entry of it, credentials in plain text, in place when the security fix
// runs: the fix writes the launcher entry, which serves remote servers too.
TEST_F(DeploymentPlanTest, TheSecurityFixSecuresTheClientsOwnEntryOfAServerItsRulesLeaveOut) {
    // These rules turn remote servers down and take keychain names from local ones, yet in the
    // first row below github, a remote server, gets a launcher entry and has GITHUB_TOKEN listed.
    // An existing entry regenerated under includeExisting goes past both rules.
    const PlanRules stdioOnly{.style = {.remoteURLKey = "url", .remoteType = true},
                              .deploys = [](const CanonicalMCPServer& server) { return server.transport == "stdio"; },
                              .keychainNamesFromLocalServersOnly = true};
    CanonicalMCPServer github = withSecret(remoteServer("github", "https://api.example/mcp/"), "GITHUB_TOKEN", "GITHUB_TOKEN");
    github.bearerTokenEnvironmentVariable = "GITHUB_TOKEN";
    const CanonicalMCPServer docs = remoteServer("docs", "https://docs.example/mcp/");
    const json plainEntry = {{"command", "npx"}, {"args", {"-y", "server-github"}}, {"env", {{"GITHUB_TOKEN", "ghp_plain"}}}};
    const json docsEntry = {{"url", "https://docs.example/old/"}};
    struct Row {
        std::string description;
        bool securityFix;
        json existing;
        json expectedGitHub; // null: no entry
        std::vector<std::string> skipped;
        std::vector<std::string> keychainNames;
    };
    // docs has no entry in these rows and is skipped in each. github escapes the skipped list just
    // when it has an entry and securityFix is true; with one of the two missing, the section stays
    // as it was.
    const std::vector<Row> rows{
        {"the fix replaces the plain entry by the launcher's", true, {{"github", plainEntry}},
         {{"command", workerCommand()}, {"args", {"--launch-mcp", github.id.text()}}}, {"docs"}, {"GITHUB_TOKEN"}},
        {"an ordinary sync leaves the client's entry alone", false, {{"github", plainEntry}}, plainEntry,
         {"docs", "github"}, {}},
        {"the fix adds no entry the client did not have", true, json::object(), nullptr, {"docs", "github"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        const DeploymentPlan result = plan({docs, github}, row.existing, stdioOnly, row.securityFix);
        // at throws for a missing member, so absence is turned into null, the value the third row
        // expects.
        EXPECT_EQ(result.section.contains("github") ? result.section.at("github") : json(nullptr), row.expectedGitHub);
        EXPECT_EQ(result.skippedServerNames, row.skipped);
        EXPECT_EQ(result.keychainSecretNames, row.keychainNames);
    }
    // docs needs no secret, so even its outdated URL stays with includeExisting set: past the
    // deploys rule, regeneration is for servers with keys.
    const DeploymentPlan withDocs = plan({docs, github}, {{"docs", docsEntry}}, stdioOnly, true);
    EXPECT_EQ(withDocs.section.at("docs"), docsEntry) << "a server without keys keeps the client's own rule";
}

TEST(DeployableServersTest, AnEmptyWorkspaceHasNothingToDeploy) {
    TemporaryDirectory temporary;
    // Declared after the folder, so the workspace is destroyed before the folder it works in is
    // removed.
    CanonicalWorkspaceService workspace(temporary / "root", temporary.path());
    try {
        deployableServers(workspace);
        FAIL() << "expected noCanonicalServers";
    } catch (const ClientAdapterError& error) {
        EXPECT_EQ(error.errorCase(), ClientAdapterError::Case::noCanonicalServers);
        // The message is compared word for word, so rewording it in the error class breaks this
        // test even if the case stays the same.
        EXPECT_STREQ(error.what(), "The canonical workspace does not contain any servers.");
    }
}

} // namespace
} // namespace velmo
