/*
 * Checks how MCP servers installed globally with npm are found and described. The first tests take
 * variable names, script text and manifests on their own; the later ones run over a fake prefix on
 * disk, from its packages, executables and links to the search for npm itself and its roots. The
 * last test runs the whole discovery and joins a package to a client's entry. NPMMachine lays out
 * the packages but no npm, so a test that needs npm's answer must call installNPM before it asks
 * for the roots.
 */
#include "FakeLinuxMachine.h"
#include "discovery/DiscoveryResult.h"
#include "discovery/MCPDiscoveryService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::FakeLinuxMachine;
using Package = MCPDiscoveryService::GlobalNPMServer;

// A global npm prefix with a scoped MCP package, a plain one and packages
// that are not MCP servers.
struct NPMMachine : FakeLinuxMachine {
    // The folder comes from the base class, which is built first; root in turn needs prefix, so
    // the two keep this order.
    fs::path prefix = folder / "prefix";
    fs::path root = prefix / "lib/node_modules";

    NPMMachine() {
        write(root / "@acme/tool/package.json", R"({
  "name": "@acme/tool", "bin": "cli.js", "main": "dist/index.js",
  "dependencies": {"@modelcontextprotocol/sdk": "^1.0.0"},
})");
        // Only ACME_API_KEY is to be collected here: CONFIG_PATH is no credential name.
        write(root / "@acme/tool/cli.js",
              "const key = process.env.ACME_API_KEY;\nconst config = process.env.CONFIG_PATH;\n");
        // Reached through "main", not "bin", so ACME_TOKEN shows that both entries lead to
        // scripts.
        write(root / "@acme/tool/dist/index.js", "export const t = process.env.ACME_TOKEN || process.env.AB;\n");
        // Lies beside a script but has no script extension, so its name must not turn up among the
        // secrets.
        write(root / "@acme/tool/dist/notes.txt", "process.env.NOT_A_SCRIPT_TOKEN");
        writeExecutable(prefix / "bin/tool", "#!/bin/sh\n");

        // The smallest key, alpha, gives the executable name. The prefix has no bin/alpha, so the
        // command stays a bare name.
        write(root / "plain-mcp/package.json",
              R"({"name": "plain-mcp", "bin": {"zeta": "bin/z.js", "alpha": "bin/a.js"}, "keywords": ["mcp"]})");
        write(root / "plain-mcp/bin/a.js", "Sentry.init(process.env.SENTRY_DSN, process.env.node_env);\n");
        // The manifest does not name this file. DEEP_SECRET is found only if folders below the
        // entry script's folder are searched too.
        write(root / "plain-mcp/bin/lib/deep.mjs", "process.env.DEEP_SECRET\n");

        // This one has an executable but no sign of MCP, and the next has the SDK but no
        // executable; a package needs both to be listed.
        write(root / "left-pad/package.json", R"({"name": "left-pad", "bin": "index.js"})");
        write(root / "sdk-user/package.json",
              R"({"name": "sdk-user", "dependencies": {"@modelcontextprotocol/sdk": "1"}})");
        // Name and executable would both qualify, so only the leading dot of the folder keeps it
        // out.
        write(root / ".cache/package.json", R"({"name": "hidden-mcp", "bin": "x.js"})");
    }

    // An npm that answers "root --global" with `answer` and exits with `status`.
    void installNPM(const std::string& answer, int status = 0) const {
        // Any other arguments end with status 9, so a wrong call cannot pass as an answer. The
        // answer stands between single quotes in the script and so must not contain one.
        writeExecutable(bin / "npm", "#!/bin/sh\n[ \"$1 $2\" = \"root --global\" ] || exit 9\nprintf '%s\\n' '" +
                                         answer + "'\nexit " + std::to_string(status) + "\n");
    }
};

std::vector<std::string> packageNames(const std::vector<Package>& packages) {
    std::vector<std::string> names;
    for (const auto& package : packages) names.push_back(package.server.name);
    return names;
}

TEST(GlobalNPMPackages, CredentialVariableNames) {
    struct Row {
        std::string name;
        bool credential;
    };
    // The ending decides: TOKEN_FILE and API_KEY_PATH name places, not secrets. KEY alone is too
    // general, and lower case does not count.
    const std::vector<Row> rows = {
        {"API_KEY", true},        {"TOKEN", true},           {"SECRET", true},       {"GITHUB_TOKEN", true},
        {"SENTRY_DSN", true},     {"OPENAI_API_KEY", true},  {"GITLAB_PAT", true},   {"DB_PASSWORD", true},
        {"GOOGLE_CREDENTIALS", true}, {"TOKEN_FILE", false}, {"API_KEY_PATH", false}, {"CLIENT_ID", false},
        {"SERVICE_URL", false},   {"NODE_ENV", false},       {"KEY", false},         {"api_key", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MCPDiscoveryService::isCredentialEnvironmentName(row.name), row.credential);
    }
}

TEST(GlobalNPMPackages, CredentialVariablesOfAScript) {
    // A name stops at the first character that is not a capital, digit or underscore, so X1_TOKENx
    // gives X1_TOKEN. The doubled process.env still yields GH_TOKEN, and the text before "process"
    // is not looked at, so myprocess.env counts.
    const std::string script = "a(process.env.OPENAI_API_KEY); b(process.env.CONFIG_PATH);\n"
                               "c(process.env.lower_token, process.env.AB, process.env.X1_TOKENx);\n"
                               "d(process.env.process.env.GH_TOKEN); e(myprocess.env.STRIPE_SECRET);";
    EXPECT_EQ(MCPDiscoveryService::credentialEnvironmentNames(script),
              (std::set<std::string>{"GH_TOKEN", "OPENAI_API_KEY", "STRIPE_SECRET", "X1_TOKEN"}));
}

TEST(GlobalNPMPackages, ExecutableNamesAndMCPSigns) {
    struct Row {
        std::string description;
        std::string manifest;
        std::optional<std::string> executable;
        bool mcp;
    };
    // The two answers are independent: a package can have signs of MCP and no executable, or the
    // reverse. With a text "bin" the executable is the last part of the package name, so
    // "@acme/tool" gives "tool" and "//" gives nothing.
    const std::vector<Row> rows = {
        {"scoped name with text bin", R"({"name": "@acme/tool", "bin": "cli.js", "keywords": ["MCP"]})", "tool", true},
        {"bin object: smallest key", R"({"name": "x", "bin": {"zeta": "z", "alpha": "a"}})", "alpha", false},
        {"empty bin text falls to nothing", R"({"name": "x", "bin": ""})", std::nullopt, false},
        {"empty bin object", R"({"name": "x", "bin": {}})", std::nullopt, false},
        {"bin object with a non-text value", R"({"name": "x", "bin": {"a": 1}})", std::nullopt, false},
        {"no bin, sdk dependency", R"({"name": "x", "peerDependencies": {"@modelcontextprotocol/sdk": "1"}})",
         std::nullopt, true},
        {"description in any case", R"({"name": "x", "bin": "b", "description": "A MODEL Context protocol server"})",
         "x", true},
        {"letters mcp inside the name", R"({"name": "swiftmcpkit", "bin": "b"})", "swiftmcpkit", true},
        {"optional dependency", R"({"name": "x", "bin": "b", "optionalDependencies": {"@modelcontextprotocol/sdk": "1"}})",
         "x", true},
        {"nothing of MCP", R"({"name": "left-pad", "bin": "b", "keywords": ["pad"]})", "left-pad", false},
        {"name of slashes only", R"({"name": "//", "bin": "b"})", std::nullopt, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        const auto manifest = nlohmann::json::parse(row.manifest);
        EXPECT_EQ(MCPDiscoveryService::npmExecutableName(manifest), row.executable);
        EXPECT_EQ(MCPDiscoveryService::isMCPServerPackage(manifest), row.mcp);
    }
}

TEST(GlobalNPMPackages, ThePackagesOfAPrefix) {
    const NPMMachine machine;
    const auto packages = machine.service().globalNPMServers({machine.root});
    ASSERT_EQ(packageNames(packages), (std::vector<std::string>{"@acme/tool", "plain-mcp"}));

    const Package& tool = packages[0];
    EXPECT_EQ(tool.manifestURL, machine.root / "@acme/tool/package.json");
    // The command is the full path because bin/tool in the prefix is executable. The secrets are
    // gathered from both scripts into one sorted list.
    EXPECT_EQ(tool.server, (MCPDiscoveryService::ParsedServer{"@acme/tool", (machine.prefix / "bin/tool").string(),
                                                              "stdio", "Inherited", true,
                                                              {"ACME_API_KEY", "ACME_TOKEN"}}));
    // Without an executable in the prefix's bin folder the command is the bare name.
    const Package& plain = packages[1];
    EXPECT_EQ(plain.server.command, "alpha");
    // DEEP_SECRET comes from bin/lib/deep.mjs and SENTRY_DSN from bin/a.js; the lower-case
    // node_env is left out.
    EXPECT_EQ(plain.server.secretNames, (std::vector<std::string>{"DEEP_SECRET", "SENTRY_DSN"}));
}

TEST(GlobalNPMPackages, AManifestWithoutARootNamesTheBareExecutable) {
    const NPMMachine machine;
    const auto package =
        machine.service().parseGlobalNPMPackageManifest(machine.root / "@acme/tool/package.json", std::nullopt);
    ASSERT_TRUE(package);
    // The prefix does hold bin/tool, but without a root there is no bin folder to look in.
    EXPECT_EQ(package->server.command, "tool");
}

TEST(GlobalNPMPackages, ExecutableInThePrefixBinFolder) {
    const NPMMachine machine;
    // The bin folder is found from the root: two levels up from lib/node_modules, then bin.
    EXPECT_EQ(MCPDiscoveryService::globalNPMExecutable("tool", machine.root), machine.prefix / "bin/tool");
    EXPECT_EQ(MCPDiscoveryService::globalNPMExecutable("missing", machine.root), std::nullopt);
    // The file exists but is written without the right to execute, so it does not count.
    machine.write(machine.prefix / "bin/plain", "");
    EXPECT_EQ(MCPDiscoveryService::globalNPMExecutable("plain", machine.root), std::nullopt);
    // This path would lead back to the real bin/tool, so it is the separator in the name that gets
    // it refused.
    EXPECT_EQ(MCPDiscoveryService::globalNPMExecutable("../bin/tool", machine.root), std::nullopt);
}

TEST(GlobalNPMPackages, ScriptsOutsideThePackageAreNotRead) {
    NPMMachine machine;
    machine.write(machine.folder / "elsewhere/index.js", "process.env.EVIL_TOKEN");
    // Four steps up from the package lead through node_modules, lib and prefix to the temporary
    // folder, so "main" does reach the real elsewhere/index.js.
    machine.write(machine.root / "escaping/package.json",
                  R"({"name": "escaping-mcp", "bin": "/etc/x.js", "main": "../../../../elsewhere/index.js"})");
    fs::create_directories(machine.root / "linking/lib");
    machine.write(machine.root / "linking/package.json", R"({"name": "linking-mcp", "bin": "lib/cli.js"})");
    // Here the path in the manifest stays inside the package and only the link's target lies
    // outside.
    fs::create_symlink(machine.folder / "elsewhere/index.js", machine.root / "linking/lib/cli.js");
    const auto packages = machine.service().globalNPMServers({machine.root});
    for (const auto& package : packages) {
        SCOPED_TRACE(package.server.name);
        // EVIL_TOKEN would pass as a credential name, so its absence means that the script was not
        // read.
        EXPECT_EQ(std::count(package.server.secretNames.begin(), package.server.secretNames.end(), "EVIL_TOKEN"), 0);
    }
    // Only the scripts are left out; both packages are still listed.
    EXPECT_EQ(packageNames(packages), (std::vector<std::string>{"@acme/tool", "escaping-mcp", "linking-mcp", "plain-mcp"}));
}

TEST(GlobalNPMPackages, APackageLinkedFromOutsideThePrefixIsNotFollowed) {
    NPMMachine machine;
    // Has an MCP name and an executable, so it would be listed if it were a real folder in the
    // root.
    machine.write(machine.folder / "src/dev-mcp/package.json", R"({"name": "dev-mcp", "bin": "cli.js"})");
    fs::create_directory_symlink(machine.folder / "src/dev-mcp", machine.root / "dev-mcp");
    EXPECT_EQ(packageNames(machine.service().globalNPMServers({machine.root})),
              (std::vector<std::string>{"@acme/tool", "plain-mcp"}));
}

TEST(GlobalNPMPackages, RootsFromNPMTheFixedFoldersAndNVM) {
    NPMMachine machine;
    const fs::path fixed = machine.system / "usr/local/lib/node_modules";
    const fs::path nvm = machine.home / ".nvm/versions/node/v20.11.0/lib/node_modules";
    fs::create_directories(fixed);
    fs::create_directories(nvm);
    // A Node version without lib/node_modules, which must add no root.
    fs::create_directories(machine.home / ".nvm/versions/node/v18.0.0");
    // Made before any npm exists: the service holds only the PATH text, so each later installNPM
    // takes effect on the next call.
    const auto discovery = machine.service();

    // The slash at the end must be gone from the result, since a path with one does not equal the
    // same path without it.
    machine.installNPM(machine.root.string() + "/");
    EXPECT_EQ(discovery.npmExecutable(machine.home), machine.bin / "npm");
    EXPECT_EQ(discovery.globalNPMRoots(machine.home), (std::vector<fs::path>{nvm, machine.root, fixed}));

    // npm naming a fixed folder: that folder is searched once.
    machine.installNPM(fixed.string());
    EXPECT_EQ(discovery.globalNPMRoots(machine.home), (std::vector<fs::path>{nvm, fixed}));

    // npm failing, printing nothing or naming nothing: the other roots only.
    for (const auto& [answer, status] : std::vector<std::pair<std::string, int>>{
             {machine.root.string(), 1}, {"   ", 0}, {(machine.folder / "nowhere").string(), 0}}) {
        SCOPED_TRACE(answer + " / " + std::to_string(status));
        // The first row prints a real root but exits with 1, so the status outweighs the output.
        machine.installNPM(answer, status);
        EXPECT_EQ(discovery.globalNPMRoots(machine.home), (std::vector<fs::path>{nvm, fixed}));
    }
}

TEST(GlobalNPMPackages, NPMFromNVMWhenNoneIsOnThePath) {
    const FakeLinuxMachine machine;
    // As text v9.0.0 comes after v20.1.0 and v18.0.0, because "9" is greater than "2" and "1".
    for (const std::string version : {"v9.0.0", "v18.0.0", "v20.1.0"})
        machine.writeExecutable(machine.home / ".nvm/versions/node" / version / "bin/npm", "#!/bin/sh\n");
    // By text this one comes after v9.0.0 and would win, were it executable.
    machine.write(machine.home / ".nvm/versions/node/v99.0.0/bin/npm", "not executable");
    // The last by plain text order, as the folders are compared as text.
    EXPECT_EQ(machine.service().npmExecutable(machine.home), machine.home / ".nvm/versions/node/v9.0.0/bin/npm");
    // A fresh machine has no npm on its PATH, and this home does not exist, so nothing is found
    // and nothing fails.
    EXPECT_EQ(FakeLinuxMachine().service().npmExecutable(machine.home / "nobody"), std::nullopt);
}

TEST(GlobalNPMPackages, AnNPMThatNeverAnswersIsStoppedAndReaped) {
    NPMMachine machine;
    const fs::path pidFile = machine.folder / "npm.pid";
    // exec puts sleep in the place of the shell under the same process id, so the id in the file
    // is that of the process to be stopped. Without it, sleep would be a child that outlives the
    // shell.
    machine.writeExecutable(machine.bin / "npm", "#!/bin/sh\necho $$ > '" + pidFile.string() + "'\nexec /bin/sleep 60\n");
    auto discovery = machine.service();
    // Far below the 60 seconds of the sleep, yet long enough for the script to write its id first.
    discovery.npmTimeout = std::chrono::milliseconds(300);
    EXPECT_EQ(discovery.npmGlobalRoot(machine.bin / "npm"), std::nullopt);
    const pid_t pid = std::stoi(testing::readFile(pidFile));
    // Signal 0 only asks whether the process exists. One that was killed but not waited for would
    // still be found, so ESRCH shows that it was reaped too.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(GlobalNPMPackages, DiscoveryJoinsPackagesToTheClientRows) {
    NPMMachine machine;
    // This root lies neither under the home's NVM folder nor in the system root, so discovery
    // learns of it only from npm.
    machine.installNPM(machine.root.string());
    // Plain_MCP must match the package plain-mcp, so names are joined without regard to case and
    // with "_" and "-" taken as the same.
    machine.write(machine.cursor(), R"({"mcpServers": {"Plain_MCP": {"command": "plain", "env": {"X_TOKEN": "v"}}}})");
    const DiscoveryResult result = machine.service().discover();
    // Two rows and not three: the Cursor entry and its package have become one.
    ASSERT_EQ(result.servers.size(), 2u);

    const MCPServer& global = result.servers[0];
    EXPECT_EQ(global.name, "@acme/tool");
    EXPECT_EQ(global.summary, "Installed globally with npm");
    EXPECT_EQ(global.command, (machine.prefix / "bin/tool").string());
    EXPECT_TRUE(global.isGlobalNPMInstallation);
    EXPECT_EQ(global.assignedClients, 0);
    EXPECT_EQ(global.secretNames, (std::vector<std::string>{"ACME_API_KEY", "ACME_TOKEN"}));
    EXPECT_EQ(global.sourcePaths, std::vector<std::string>{(machine.root / "@acme/tool/package.json").string()});

    const MCPServer& joined = result.servers[1];
    EXPECT_EQ(joined.name, "Plain_MCP");
    EXPECT_EQ(joined.summary, "Discovered from Cursor");
    // The client's own command is kept; the package alone would have given alpha.
    EXPECT_EQ(joined.command, "plain");
    EXPECT_FALSE(joined.isGlobalNPMInstallation);
    // Two names from the package's scripts and X_TOKEN from the client's environment, in one
    // sorted list.
    EXPECT_EQ(joined.secretNames, (std::vector<std::string>{"DEEP_SECRET", "SENTRY_DSN", "X_TOKEN"}));
    // The client file is under the home and is shortened to "~"; the prefix lies outside it, so
    // the manifest keeps its full path.
    EXPECT_EQ(joined.sourcePaths,
              (std::vector<std::string>{(machine.root / "plain-mcp/package.json").string(), "~/.cursor/mcp.json"}));
    EXPECT_EQ(result.summary, (DiscoverySummary{1, 1, 2, 1}));
}

} // namespace
} // namespace velmo
