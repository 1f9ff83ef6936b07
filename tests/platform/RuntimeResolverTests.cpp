/*
 * Builds small fake installations of Node.js and Python tools on disk and checks which program and
 * arguments a command resolves to. A test lays out scripts, links and nodes under one temporary
 * root first, then resolves. A bare name is looked up in the search folders. A script whose
 * shebang names node is handed to a node found near it, which sets the rewritten flag; in a shell
 * one-liner the script's path is replaced inside the text instead. A failed lookup returns the
 * command unchanged with a reason. The last two tests cover version comparison and tool names
 * without the fixture.
 */
#include "platform/RuntimeResolver.h"

#include "platform/Runtime.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;
using testing::writeFile;
using Strings = std::vector<std::string>;

// A fake machine in a temporary folder: tool folders, a home folder, and a
// resolver that searches only inside it.
class RuntimeResolverTest : public ::testing::Test {
protected:
    fs::path root() const { return temporary.path(); }
    fs::path home() const { return root() / "home"; }
    fs::path systemBin() const { return root() / "usr/local/bin"; }
    // Deep enough that the search for an owning "bin/node" gives up before
    // it reaches the machine's own folders (a /bin/node would answer).
    fs::path isolated() const { return root() / "1/2/3/4/5/6/7/8/9/10/11/12"; }

    static void makeExecutable(const fs::path& path, const std::string& text = "#!/bin/sh\nexit 0\n") {
        writeFile(path, text);
        ::chmod(path.c_str(), 0755);
    }
    // A node that answers --version like the real one.
    static void makeNode(const fs::path& path, const std::string& version) {
        makeExecutable(path, "#!/bin/sh\necho " + version + "\n");
    }
    // The target is stored as written, so a relative one is read from the link's own folder.
    static void link(const fs::path& link, const fs::path& target) {
        fs::create_directories(link.parent_path());
        fs::create_symlink(target, link);
    }

    // By default both PATH sources are empty, which leaves systemBin and the folders under the
    // fake home to search. The lambda holds its own copy of shellPATH, so the returned resolver
    // can outlive this call.
    RuntimeResolver resolver(std::optional<std::string> shellPATH = std::nullopt, std::string processPATH = {}) const {
        return RuntimeResolver{
            .home = home(),
            .processEnvironment = {{"PATH", processPATH}},
            .systemDirectories = {systemBin()},
            .bundledRuntimeBin = std::nullopt,
            .loginShellPATH = [shellPATH] { return shellPATH; },
        };
    }

    TemporaryDirectory temporary;
};

TEST_F(RuntimeResolverTest, UnresolvableCommandsReportTheirFailureSentence) {
    struct Row {
        std::string command;
        ResolutionFailure failure;
        std::string message;
    };
    const std::string missingPath = (root() / "nowhere/server").string();
    const std::vector<Row> rows{
        {"", ResolutionFailure::commandNotFound(""), "\u201C\u201D could not be found on this computer."},
        {"npx", ResolutionFailure::runtimeNotInstalled("Node.js"), "Node.js is not installed, so this server cannot start."},
        {"bunx", ResolutionFailure::runtimeNotInstalled("Node.js"), "Node.js is not installed, so this server cannot start."},
        {"pipx", ResolutionFailure::runtimeNotInstalled("Python"), "Python is not installed, so this server cannot start."},
        {"uv", ResolutionFailure::runtimeNotInstalled("Python"), "Python is not installed, so this server cannot start."},
        {"my-tool", ResolutionFailure::commandNotFound("my-tool"), "\u201Cmy-tool\u201D could not be found on this computer."},
        {missingPath, ResolutionFailure::commandNotFound(missingPath),
         "\u201C" + missingPath + "\u201D could not be found on this computer."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        // A missing command does not throw: the command and arguments come back as given, with the
        // reason beside them. Known tool names blame their runtime, so npx reports Node.js and uv
        // reports Python, while an unknown name, a missing path and an empty command report the
        // command itself.
        ResolvedCommand result = resolver().resolve(row.command, {"--stdio"});
        EXPECT_EQ(result.executable, row.command);
        EXPECT_EQ(result.arguments, Strings{"--stdio"});
        EXPECT_FALSE(result.rewritten);
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(*result.failure, row.failure);
        EXPECT_EQ(result.failure->message(), row.message);
    }
}

TEST_F(RuntimeResolverTest, BareCommandRunsThroughTheNodeThatInstalledIt) {
    // bin/npx -> ../lib/node_modules/npm/bin/npx-cli.js, as npm installs it.
    fs::path script = root() / "usr/local/lib/node_modules/npm/bin/npx-cli.js";
    makeExecutable(script, "#!/usr/bin/env node\nrequire('npx')\n");
    link(systemBin() / "npx", "../lib/node_modules/npm/bin/npx-cli.js");
    makeNode(systemBin() / "node", "v20.1.0");

    ResolvedCommand result = resolver().resolve("npx", {"-y", "server"});

    // The link is followed before node is chosen: npx leads to npx-cli.js, whose shebang names
    // node, so node becomes the executable and the script's real path goes in front of the
    // caller's arguments.
    EXPECT_EQ(result, (ResolvedCommand{(systemBin() / "node").string(), {script.string(), "-y", "server"}, true, {}}));
}

// What lets a caller look a command up once for many servers: apart from
// shells running a one-liner, the arguments only follow the resolved ones.
TEST_F(RuntimeResolverTest, OnlyShellsReadTheirArguments) {
    fs::path script = root() / "usr/local/lib/node_modules/npm/bin/npx-cli.js";
    makeExecutable(script, "#!/usr/bin/env node\n");
    link(systemBin() / "npx", "../lib/node_modules/npm/bin/npx-cli.js");
    makeNode(systemBin() / "node", "v20.1.0");
    makeExecutable(systemBin() / "tool");

    // The "-c" and "exec /x" are there to look like a shell one-liner; a command that is not a
    // shell must pass them through unread.
    const Strings arguments{"-y", "server", "-c", "exec /x"};
    for (const std::string& command : Strings{"npx", "tool", (systemBin() / "tool").string(), "missing", "uvx", ""}) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(RuntimeResolver::readsArguments(command));
        // Resolving without arguments and appending them afterwards must equal resolving with
        // them. For npx the first step gives node with the script path, and the four arguments
        // then follow that path. The same must hold for a failed lookup such as "missing", failure
        // included.
        ResolvedCommand alone = resolver().resolve(command, {});
        alone.arguments.insert(alone.arguments.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(resolver().resolve(command, arguments), alone);
    }
    for (const std::string& command : Strings{"sh", "bash", "/bin/zsh", "dash", "ksh", "/usr/bin/fish"}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(RuntimeResolver::readsArguments(command));
    }
    // The whole file name has to match a shell; starting with "bash" is not enough.
    EXPECT_FALSE(RuntimeResolver::readsArguments("bashful"));
}

TEST_F(RuntimeResolverTest, ExplicitPathsAreStandardizedAndRunDirectlyWithoutOwningNode) {
    fs::path script = isolated() / "tools/server.js";
    makeExecutable(script, "#!/usr/bin/env node\n");
    fs::path binary = root() / "tools/server";
    makeExecutable(binary);

    // The dots are removed although no folder "x" exists, so the path becomes tools/server.js. The
    // script does name node, but the search starts in tools, climbs from folder 12 and stops at
    // folder 2, its twelfth, without finding bin/node. The script then runs directly, and that is
    // no failure.
    EXPECT_EQ(resolver().resolve((isolated() / "tools/./x/../server.js").string(), {"a"}),
              (ResolvedCommand{script.string(), {"a"}, false, {}}));
    EXPECT_EQ(resolver().resolve(binary.string(), {}), (ResolvedCommand{binary.string(), {}, false, {}}));
}

// The script's own folder is the first one examined. For lib/node_modules/pkg/dist the order is
// dist, pkg, node_modules, lib and then the version folder, which is fifth. Eleven folders, a to
// k, put the version folder twelfth, still in reach; adding l makes it thirteenth, and the script
// is run as it is.
TEST_F(RuntimeResolverTest, OwningNodeIsSearchedUpToElevenAncestors) {
    struct Row {
        std::string description;
        std::string scriptFolder; // below the version folder holding bin/node
        bool rewritten;
    };
    const std::vector<Row> rows{
        {"fifth folder examined", "lib/node_modules/pkg/dist", true},
        {"twelfth folder examined", "a/b/c/d/e/f/g/h/i/j/k", true},
        {"thirteenth folder is too far", "a/b/c/d/e/f/g/h/i/j/k/l", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        TemporaryDirectory version;
        makeNode(version.path() / "bin/node", "v22.0.0");
        fs::path script = version.path() / row.scriptFolder / "cli.js";
        // The -S option and the flag after node must not hide that this is a node script.
        makeExecutable(script, "#!/usr/bin/env -S node --no-warnings\n");
        ResolvedCommand result = resolver().resolve(script.string(), {"x"});
        EXPECT_EQ(result.rewritten, row.rewritten);
        EXPECT_EQ(result.executable, row.rewritten ? (version.path() / "bin/node").string() : script.string());
    }
}

TEST_F(RuntimeResolverTest, OnlyAWholeUTF8ShebangNamingNodeMakesANodeScript) {
    struct Row {
        std::string description;
        std::string text;
        bool nodeScript;
    };
    // The text before the padding is 21 bytes long, so 106 more make 127 and the two-byte
    // character starts at byte 128. Its first half alone is not valid UTF-8, and the line is
    // refused although it names node.
    const std::string padding(120, 'x');
    const std::vector<Row> rows{
        {"env line", "#!/usr/bin/env node\n", true},
        {"absolute node", "#!/opt/node/bin/node\n", true},
        {"blank lines before the shebang", "\r\n\n#!/usr/bin/env node\n", true},
        {"shell script", "#!/bin/sh\nnode x.js\n", false},
        {"node on the second line only", "#!/bin/sh\n#!/usr/bin/env node\n", false},
        // "é" spans bytes 128 and 129: the read stops inside the character.
        {"character cut at the read limit", "#!/usr/bin/env node #" + padding.substr(0, 106) + "\xC3\xA9\n", false},
    };
    // This node is in reach of the script in each row, so a row that is not rewritten is refused
    // for its text alone.
    makeNode(root() / "pkg/bin/node", "v20.0.0");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        fs::path script = root() / "pkg/lib/cli.js";
        makeExecutable(script, row.text);
        EXPECT_EQ(resolver().resolve(script.string(), {}).rewritten, row.nodeScript);
    }
}

TEST_F(RuntimeResolverTest, NodeFamilyHitsPreferTheNewestNeighbouringNode) {
    fs::path older = home() / ".nvm/versions/node/v18.0.0/bin";
    fs::path newer = home() / ".nvm/versions/node/v20.11.0/bin";
    for (const fs::path& folder : {older, newer, systemBin()})
        makeExecutable(folder / "npx");
    makeNode(older / "node", "v18.0.0");
    makeNode(newer / "node", "v20.11.0");
    makeNode(systemBin() / "node", "v20.9.0");

    // Versions compare as numbers: v20.11.0 beats v20.9.0, though as text "9" would sort after
    // "1". The folder usr/local/bin names no version, so that one has to come from what its node
    // prints. The npx files are plain shell scripts, which is why npx itself stays the executable.
    EXPECT_EQ(resolver().resolve("npx", {}).executable, (newer / "npx").string());
}

TEST_F(RuntimeResolverTest, EqualNodeVersionsKeepTheFirstHitInSearchOrder) {
    fs::path loginBin = root() / "login/bin";
    for (const fs::path& folder : {loginBin, systemBin()}) {
        makeExecutable(folder / "npx");
        makeNode(folder / "node", "v20.0.0");
    }
    // The login shell's folders are searched before the system ones, and a tie does not replace
    // the earlier hit.
    EXPECT_EQ(resolver(loginBin.string()).resolve("npx", {}).executable, (loginBin / "npx").string());
}

TEST_F(RuntimeResolverTest, PythonFamilyTakesTheFirstHitWithoutComparingVersions) {
    fs::path loginBin = root() / "login/bin";
    makeExecutable(loginBin / "uvx");
    makeExecutable(systemBin() / "uvx");
    // If the node rule applied to uvx as well, this v99.0.0 would pull the choice to systemBin.
    makeNode(systemBin() / "node", "v99.0.0");
    EXPECT_EQ(resolver(loginBin.string()).resolve("uvx", {"mcp-server"}),
              (ResolvedCommand{(loginBin / "uvx").string(), {"mcp-server"}, false, {}}));
}

TEST_F(RuntimeResolverTest, ShellWrapperExecingANodeScriptIsRewrittenInPlace) {
    fs::path script = root() / "usr/local/lib/node_modules/tool/cli.js";
    makeExecutable(script, "#!/usr/bin/env node\n");
    link(systemBin() / "tool", "../lib/node_modules/tool/cli.js");
    makeNode(systemBin() / "node", "v20.0.0");
    const std::string tool = (systemBin() / "tool").string();

    // The tool's path inside the script text is replaced by two words, node and the real script,
    // and the words around it stay. No bash exists in the search folders, yet there is no failure:
    // once the text is rewritten, the shell is left as given.
    ResolvedCommand result = resolver().resolve("bash", {"-c", "exec " + tool + " --stdio"});

    EXPECT_EQ(result, (ResolvedCommand{"bash", {"-c", "exec " + (systemBin() / "node").string() + " " +
                                                            script.string() + " --stdio"},
                                       true, {}}));
}

TEST_F(RuntimeResolverTest, ShellWrapperWithoutANodeTargetResolvesTheShellItself) {
    fs::path binary = root() / "opt/tool";
    makeExecutable(binary);
    const Strings arguments{"-lc", "cd /tmp; " + binary.string() + " --stdio"};

    // The program named in the text is no node script, so nothing is rewritten and bash is looked
    // up like another bare command. It is first reported missing, then found once systemBin holds
    // one; the arguments stay untouched both times.
    EXPECT_EQ(resolver().resolve("bash", arguments),
              (ResolvedCommand{"bash", arguments, false, ResolutionFailure::commandNotFound("bash")}));

    makeExecutable(systemBin() / "bash");
    EXPECT_EQ(resolver().resolve("bash", arguments),
              (ResolvedCommand{(systemBin() / "bash").string(), arguments, false, {}}));
}

TEST_F(RuntimeResolverTest, ShellWrapperTakesTheArgumentAfterTheFirstOptionWithAC) {
    // "--norc" holds a "c", so the word after it is taken as the script.
    fs::path script = root() / "pkg/lib/cli.js";
    makeExecutable(script, "#!/usr/bin/env node\n");
    makeNode(root() / "pkg/bin/node", "v20.0.0");
    const Strings arguments{"--norc", "echo hello", "-c", "exec " + script.string()};

    // The script is therefore "echo hello", which names no file to rewrite. The later "-c" with a
    // real node script is not considered.
    EXPECT_EQ(resolver().resolve("/bin/bash", arguments).executable, "/bin/bash");
    EXPECT_FALSE(resolver().resolve("/bin/bash", arguments).rewritten);
}

TEST_F(RuntimeResolverTest, ShellWrapperQuotesElementsTheShellWouldSplitOrExpand) {
    // bin/tool links into a prefix whose name holds a space and a "$".
    fs::path prefix = root() / "My Tools/$HOME";
    fs::path script = prefix / "lib/cli.js";
    makeExecutable(script, "#!/usr/bin/env node\n");
    makeNode(prefix / "bin/node", "v20.0.0");
    // No node stands beside this link, so it has to be found from the link's target.
    link(root() / "bin/tool", script);
    const std::string tool = (root() / "bin/tool").string();

    ResolvedCommand result = resolver().resolve("zsh", {"-c", "exec " + tool + " --stdio"});

    // Double quotes keep the space together, but a shell still expands "$" inside them, so it
    // needs a backslash: My Tools/$HOME becomes "My Tools/\$HOME". Words that need no quoting,
    // such as --stdio, stay bare.
    auto quoted = [](const fs::path& path) {
        std::string out = "\"";
        for (char c : path.string()) {
            if (c == '$')
                out += '\\';
            out += c;
        }
        return out + "\"";
    };
    ASSERT_TRUE(result.rewritten);
    EXPECT_EQ(result.arguments, (Strings{"-c", "exec " + quoted(prefix / "bin/node") + " " + quoted(script) + " --stdio"}));
}

TEST_F(RuntimeResolverTest, ExecTargetFallsBackToTheLastExecutableAbsolutePath) {
    fs::path script = root() / "pkg/lib/cli.js";
    makeExecutable(script, "#!/usr/bin/env node\n");
    makeNode(root() / "pkg/bin/node", "v20.0.0");

    // Without the word exec the target is picked from the absolute paths in the text. The last
    // one, /not/a/file, does not exist, so the choice falls back to the script before it, and the
    // trailing path stays as an argument.
    ResolvedCommand result = resolver().resolve("sh", {"-c", "export A=1; " + script.string() + " /not/a/file"});

    ASSERT_TRUE(result.rewritten);
    EXPECT_EQ(result.arguments[1],
              "export A=1; " + (root() / "pkg/bin/node").string() + " " + script.string() + " /not/a/file");
}

TEST_F(RuntimeResolverTest, SearchDirectoriesFollowSourceOrderWithoutDuplicatesOrForeignBundles) {
    fs::path bundled = root() / "runtime/node/bin";
    fs::create_directories(home() / ".nvm/versions/node/v9.9.3");
    fs::create_directories(home() / ".nvm/versions/node/v9.10.0");
    fs::create_directories(home() / ".nvm/versions/node/.cache");
    // These lists hold the entries to be dropped or tidied: the empty one between two colons, a
    // folder inside another application's bundle, /usr/local/bin a second time, and "/bin/" with
    // its trailing slash.
    RuntimeResolver subject = resolver("/usr/local/bin:" + systemBin().string() + "::/opt/Other.app/Contents/bin",
                                       "/usr/bin:/usr/local/bin:/bin/");
    subject.bundledRuntimeBin = bundled;

    // The order decides which hit wins: private runtime, login shell, Node versions from newest to
    // oldest, home folders, then the process's own PATH. v9.10.0 precedes v9.9.3 by number, and
    // .cache is no version. Home folders such as .cargo/bin are listed although they were not
    // created.
    const std::vector<fs::path> expected{
        bundled,
        "/usr/local/bin",
        systemBin(),
        home() / ".nvm/versions/node/v9.10.0/bin",
        home() / ".nvm/versions/node/v9.9.3/bin",
        home() / "bin",
        home() / ".local/bin",
        home() / ".cargo/bin",
        home() / ".bun/bin",
        home() / ".volta/bin",
        "/usr/bin",
        "/bin",
    };
    EXPECT_EQ(subject.searchDirectories(), expected);

    std::string joined;
    for (const fs::path& folder : expected)
        joined += (joined.empty() ? "" : ":") + folder.string();
    // A started child searches the same folders in the same order as the resolver.
    EXPECT_EQ(subject.childPATH(), joined);
}

TEST_F(RuntimeResolverTest, ApplicationBundleFoldersStayOnlyForThePrivateRuntime) {
    RuntimeResolver subject = resolver("/Applications/Other.app/bin:" + (root() / "Velmo.app/node/bin").string());
    subject.bundledRuntimeBin = root() / "Velmo.app/node";
    // Other.app is dropped from the login PATH, while a folder in the bundle that holds the
    // private runtime stays, right after the runtime itself.
    EXPECT_EQ(subject.searchDirectories().front(), root() / "Velmo.app/node");
    EXPECT_EQ(subject.searchDirectories().at(1), root() / "Velmo.app/node/bin");
    EXPECT_EQ(subject.searchDirectories().at(2), systemBin());
}

TEST_F(RuntimeResolverTest, LoginShellPATHIsReadOnEveryCall) {
    // The test and the lambda share this value, so the assignment below changes what an already
    // built resolver sees. A result kept from the first call would still start with systemBin.
    auto learned = std::make_shared<std::optional<std::string>>();
    RuntimeResolver subject = resolver();
    subject.loginShellPATH = [learned] { return *learned; };
    EXPECT_EQ(subject.searchDirectories().front(), systemBin());
    *learned = "/srv/tools";
    EXPECT_EQ(subject.searchDirectories().front(), fs::path("/srv/tools"));
}

TEST_F(RuntimeResolverTest, BundledRuntimeDirectoryNeedsAnExecutableNode) {
    EXPECT_EQ(RuntimeResolver::bundledRuntimeDirectory(home()), std::nullopt);
    writeFile(home() / ".corvane/runtime/node/bin/node", "not executable");
    EXPECT_EQ(RuntimeResolver::bundledRuntimeDirectory(home()), std::nullopt);
    ::chmod((home() / ".corvane/runtime/node/bin/node").c_str(), 0755);
    // The file alone is not enough; with the execute bit set, the answer is the folder holding
    // node, not node itself.
    EXPECT_EQ(RuntimeResolver::bundledRuntimeDirectory(home()), home() / ".corvane/runtime/node/bin");
}

TEST(RuntimeVersionTest, VersionComponentsAndNewerThan) {
    struct Components {
        std::string text;
        NodeVersion::Components expected;
    };
    // An empty part is skipped, while a part without digits or too large for the number type
    // counts as 0, which keeps later parts in place: "1.x.3" gives 1, 0, 3. In "0-rc" just the 0
    // is read, and text without a number gives an empty list.
    for (const Components& row : std::vector<Components>{
             {"v8.17.0", {8, 17, 0}},
             {"v9.0.0-rc.1", {9, 0, 0, 1}},
             {"lts-hydrogen", {}},
             {"1..2", {1, 2}},
             {"1.x.3", {1, 0, 3}},
             {"1.99999999999999999999", {1, 0}},
         }) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(RuntimeResolver::versionComponents(row.text), row.expected);
    }
    struct Newer {
        std::string a, b;
        bool newer;
    };
    // Missing parts count as 0, so v9 and v9.0.0 are equal and neither is newer, which lets the
    // first hit win a tie.
    for (const Newer& row : std::vector<Newer>{
             {"v9.10.0", "v9.9.3", true},
             {"v9.9.3", "v9.10.0", false},
             {"v9", "v9.0.0", false},
             {"v9.0.0", "v9", false},
             {"v9.0.1", "v9", true},
         }) {
        SCOPED_TRACE(row.a + " vs " + row.b);
        EXPECT_EQ(RuntimeResolver::isNewer(row.a, row.b), row.newer);
    }
}

TEST(RuntimeFamilyTest, OnlyExactToolNamesHaveAFamily) {
    struct Row {
        std::string command;
        std::optional<Runtime::Kind> family;
    };
    // Names match whole and by case: python3 has a family, but python3.12 and NPX have none.
    for (const Row& row : std::vector<Row>{{"bunx", Runtime::Kind::node},
                                           {"yarn", Runtime::Kind::node},
                                           {"uv", Runtime::Kind::python},
                                           {"python3", Runtime::Kind::python},
                                           {"python3.12", std::nullopt},
                                           {"Node", std::nullopt},
                                           {"NPX", std::nullopt}}) {
        SCOPED_TRACE(row.command);
        std::optional<Runtime> owner = Runtime::owning(row.command);
        EXPECT_EQ(owner ? std::optional(owner->kind) : std::nullopt, row.family);
    }
}

} // namespace
} // namespace velmo
