// The page engine and the web catalog loader on the real headless Chromium
// (scripts/install-deps installs it), against pages served from 127.0.0.1
// that build their content by script, as the catalog's do.

#include "CatalogPageServer.h"
#include "TemporaryDirectory.h"

#include "libraries/ChromiumPageEngine.h"
#include "libraries/MCPMarketWebCatalogLoader.h"
#include "libraries/PageEngineError.h"
#include "libraries/SkillMarketplaceService.h"
#include "platform/Subprocess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using testing::CatalogPageServer;
using testing::TemporaryDirectory;

// The page script shows this text and the loader test expects it back unchanged, so front matter,
// blank lines and heading must all survive the trip through the browser.
const std::string skillDocument =
    "---\nname: release-notes-writer\ndescription: Turns merged changes into release notes.\n---\n\n"
    "# Release Notes Writer\n\nGroup the changes by what users notice.";

// Page 1 draws its heading and cards 300 ms after loading (a heading
// without cards would end the list, so both come at once however late the
// script runs, and the script spells the heading in two pieces: an empty
// body is read through its text content, script included); pages 2 and 3
// show the catalog without cards, which ends the list.
const std::string firstListPage = R"(<!doctype html>
<html><head><title>Agent Skills</title></head><body>
<div id="list"></div>
<script>
setTimeout(() => {
  const heading = document.createElement("h1");
  heading.textContent = ["Browse All", "Agent Skills"].join(" ");
  document.body.prepend(heading);
  const skills = [
    ["strict-code-review", "Strict Code Review", "Reviews changes for bugs and regressions.", "ENGINEERING", "★ 640"],
    ["release-notes-writer", "Release Notes Writer", "Turns merged changes into release notes.", "WRITING", "★ 1.2k"],
  ];
  const list = document.getElementById("list");
  for (const [slug, name, summary, category, stars] of skills) {
    const card = document.createElement("a");
    card.href = "/tools/skills/" + slug;
    card.innerHTML = "<h3></h3><p></p><span></span><span></span>";
    card.querySelector("h3").textContent = name;
    card.querySelector("p").textContent = summary;
    card.querySelectorAll("span")[0].textContent = category;
    card.querySelectorAll("span")[1].textContent = stars;
    list.appendChild(card);
  }
  const more = document.createElement("a");
  more.href = "/tools/skills/all/page/2";
  more.textContent = "View all";
  list.appendChild(more);
}, 300);
</script></body></html>)";

// It has the same heading as the first page but no skill links, so it counts as a loaded catalog
// page with nothing on it.
const std::string lastListPage =
    "<!doctype html><html><head><title>Agent Skills</title></head><body><h1>Browse All Agent Skills</h1>"
    "<p>No more skills.</p></body></html>";

// The document appears only after the "SKILL.md" tab is clicked; each click
// is counted on the page.
std::string skillPageHTML() {
    // Dumping the document as JSON gives a quoted script literal with its line breaks escaped, so
    // it can be pasted into the script. The page already holds a `pre` with an install command, so
    // a reader that took the first code block would return the wrong text. The document follows
    // 100 ms after the click, so one look right after clicking is too early.
    return R"(<!doctype html>
<html><head><title>Release Notes Writer</title></head><body>
<pre>npx skills add release-notes-writer</pre>
<div role="tablist"><button>README</button><button id="tab">SKILL.md</button></div>
<div id="content"></div><p>Clicks: <span id="clicks">0</span></p>
<script>
const tab = document.getElementById("tab");
tab.addEventListener("click", () => {
  const clicks = document.getElementById("clicks");
  clicks.textContent = String(Number(clicks.textContent) + 1);
  setTimeout(() => {
    const block = document.createElement("pre");
    block.textContent = )" + nlohmann::json(skillDocument).dump() + R"(;
    document.getElementById("content").appendChild(block);
  }, 100);
});
</script></body></html>)";
}

std::size_t browserTemporaryFolders(const std::filesystem::path& base) {
    std::size_t count = 0;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty range, and the count is
    // then 0.
    for (const auto& entry : std::filesystem::directory_iterator(base, error))
        count += entry.path().filename().string().starts_with("velmo-browser-") ? 1 : 0;
    return count;
}

// A short temporary folder of the test's own for the browser's folders, so
// browsers of tests running side by side are not counted.
class PrivateTemporaryFolder {
public:
    // The engine options copy the environment when they are made, so an object of this class has
    // to exist before them for the browser to see the new TMPDIR. The variable belongs to the
    // whole process and is put back at the end.
    PrivateTemporaryFolder() {
        std::string pattern = "/tmp/vt-XXXXXX";
        // The call replaces the X's in place and so needs a writable string; the folder it makes
        // is open to its owner only.
        path_ = ::mkdtemp(pattern.data());
        // The old value is copied because the pointer may not stay valid once the variable is set
        // again. An empty optional means that it was not set at all.
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        ::setenv("TMPDIR", path_.c_str(), 1);
    }
    ~PrivateTemporaryFolder() {
        // A variable that was unset before is unset again, rather than left behind as an empty
        // string.
        if (old_) ::setenv("TMPDIR", old_->c_str(), 1);
        else ::unsetenv("TMPDIR");
        // Errors go into this code instead of being thrown, since an exception leaving a
        // destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::optional<std::string> old_;
};

// Looks through the command lines of all running processes for the profile folder. Each test has
// its own folder, so a browser started by another test does not match.
bool isBrowserRunningWith(const std::filesystem::path& profile) {
    const std::string marker = "--user-data-dir=" + profile.string();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        // A process may end while it is looked at: its command line then
        // reads as nothing.
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        std::string commandLine;
        try {
            commandLine.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        } catch (const std::ios_base::failure&) {
            // The read can fail when the process has ended in the meantime; it then cannot be the
            // browser looked for, and the search goes on.
            continue;
        }
        // Arguments in this file are separated by zero bytes. The search goes by the string's
        // length and does not stop at the first of them.
        if (commandLine.find(marker) != std::string::npos) return true;
    }
    return false;
}

// Each test gets its own page server, temporary folder and browser profile, so cookies and cached
// catalogs do not pass from one test to the next.
class ChromiumCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ChromiumPageEngine::Options probe;
        // The browser is looked up through the PATH given in the options, so the real environment
        // has to be passed in.
        probe.environment = Subprocess::currentEnvironment();
        try {
            ChromiumPageEngine::browserExecutable(probe);
        } catch (const PageEngineError& error) {
            // A fatal failure in the set-up makes the test framework skip the test body, so a
            // missing browser shows as this one message and not as a row of odd errors.
            FAIL() << "These tests need Chromium (scripts/install-deps installs it): " << error.what();
        }
        server.setPage("/tools/skills/all", firstListPage);
        server.setPage("/tools/skills/all/page/2", lastListPage);
        server.setPage("/tools/skills/all/page/3", lastListPage);
        server.setPage("/tools/skills/release-notes-writer", skillPageHTML());
    }

    // The origin is the local server's, port included, and both folders lie inside the test's
    // temporary folder, so neither the public catalog nor the user's home is involved.
    MCPMarketWebCatalogLoader::Configuration configuration() const {
        MCPMarketWebCatalogLoader::Configuration configuration;
        configuration.catalogOrigin = server.origin();
        configuration.workspaceRoot = folder / "home" / ".corvane";
        configuration.home = folder / "home";
        return configuration;
    }

    ChromiumPageEngine::Options engineOptions(std::map<std::string, std::string> environment =
                                                  Subprocess::currentEnvironment()) const {
        ChromiumPageEngine::Options options;
        options.stateFolder = stateFolder;
        // The origins are derived from the same configuration the loader gets, so the engine
        // allows just the pages the loader will ask for.
        options.allowedOrigins = MCPMarketWebCatalogLoader::pageOrigins(configuration());
        options.environment = std::move(environment);
        return options;
    }

    std::unique_ptr<MCPMarketWebCatalogLoader> makeLoader() const {
        return std::make_unique<MCPMarketWebCatalogLoader>(configuration(),
                                                           std::make_unique<ChromiumPageEngine>(engineOptions()));
    }

    // Polls the engine until the script's value satisfies `done`. The wait is
    // a generous wall-clock deadline rather than a count of attempts, so a
    // page that runs late on a busy machine still gets there.
    static std::optional<std::string> pollUntil(PageEngine& engine, const std::string& script,
                                                const std::function<bool(const std::string&)>& done) {
        // On a timeout the last value seen is returned, which may be empty or may not satisfy
        // `done`, so a caller has to check what it gets.
        std::optional<std::string> value;
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline) {
            try {
                value = engine.evaluate(script, 2s);
                if (value && done(*value)) return value;
            } catch (const PageEngineError& error) {
                // Only "not ready yet" is worth another try. Other errors are passed on at once
                // instead of using up the whole minute.
                if (error.kind() != PageEngineError::Kind::pageNotReady) throw;
            }
            std::this_thread::sleep_for(100ms);
        }
        return value;
    }

    CatalogPageServer server;
    TemporaryDirectory folder;
    // It is built from `folder` and has to stay declared after it, because members are initialised
    // in the order of their declaration.
    std::filesystem::path stateFolder = folder / "cache" / "velmo" / "page-engine";
};

TEST_F(ChromiumCatalogTest, LoaderReturnsTheSkillsThePageShows) {
    // Declared before the loader, since the loader's engine options copy the environment, TMPDIR
    // included, at the moment they are made.
    PrivateTemporaryFolder temporary;
    const auto loader = makeLoader();
    // The `true` asks for the live catalog; with `false` a later test gets the cached one.
    const auto skills = loader->loadCatalog(8, true);

    ASSERT_EQ(skills.size(), 2u);
    // The page lists Strict Code Review first, so this order is the loader's own and not the
    // page's.
    EXPECT_EQ(skills[0].name, "Release Notes Writer");
    // The id is a fixed prefix followed by the last part of the card's link. The link on the page
    // is relative, and the address below is completed with the server's origin.
    EXPECT_EQ(skills[0].id, "mcpmarket-live-release-notes-writer");
    EXPECT_EQ(skills[0].installURL, server.origin() + "/tools/skills/release-notes-writer");
    EXPECT_EQ(skills[0].summary, "Turns merged changes into release notes.");
    EXPECT_EQ(skills[0].category, "WRITING");
    // The page shows "★ 1.2k", which is read as 1200 and written out again with a thousands
    // separator.
    EXPECT_EQ(skills[0].starsLabel, "1,200");
    EXPECT_EQ(skills[1].name, "Strict Code Review");
    EXPECT_EQ(skills[1].starsCount, 640);

    const auto request = server.firstRequest("/tools/skills/all");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(request->header("Accept-Language"), "en-US,en;q=0.9");
    EXPECT_EQ(request->header("User-Agent"), MCPMarketWebCatalogLoader::userAgent);
    // Page 2 has no link leading on, so the loader asks for page 3 without being pointed to it.
    EXPECT_TRUE(server.firstRequest("/tools/skills/all/page/3"));
    EXPECT_FALSE(server.firstRequest("/tools/skills/all/page/4")) << "two empty pages ended the list";

    // The loader is still alive here, so the browser was stopped by the end of the load and not by
    // a destructor.
    EXPECT_FALSE(isBrowserRunningWith(stateFolder / "profile")) << "the browser is stopped after use";
    EXPECT_EQ(browserTemporaryFolders(temporary.path()), 0u) << "its temporary folder is removed";
    struct stat info {};
    ASSERT_EQ(::stat((stateFolder / "profile").c_str(), &info), 0);
    // The profile holds cookies, so only its owner may have access: 0700 once the file type bits
    // are masked off.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(std::filesystem::exists(folder / "home" / ".config")) << "nothing in the user's folders";
}

TEST_F(ChromiumCatalogTest, SkillDocumentIsResolvedThroughItsCodeBlock) {
    const auto loader = makeLoader();
    MarketplaceSkill skill;
    skill.id = "mcpmarket-live-release-notes-writer";
    skill.name = "Release Notes Writer";
    skill.installURL = server.origin() + "/tools/skills/release-notes-writer";
    skill.sourceURL = skill.installURL;
    // The placeholder differs from the expected text, so a loader that handed back its input would
    // fail the test.
    skill.skillMarkdown = "# placeholder";

    EXPECT_EQ(loader->resolveSkillDocument(skill).skillMarkdown, skillDocument);
    EXPECT_FALSE(isBrowserRunningWith(stateFolder / "profile"));
}

TEST_F(ChromiumCatalogTest, TheTabIsClickedOnceHoweverOftenThePageIsPolled) {
    ChromiumPageEngine engine(engineOptions());
    engine.load({server.origin() + "/tools/skills/release-notes-writer", "agent", {}});
    const auto payload = pollUntil(engine, MCPMarketSkillPagePayload::skillPageScript, [](const std::string& text) {
        // The payload is JSON text, in which a line break is a backslash followed by "n". The
        // doubled backslashes match those two characters and not a real line break.
        return text.find("Release Notes Writer\\n\\nGroup") != std::string::npos;
    });
    ASSERT_TRUE(payload);
    // The document is already shown, so three further runs of the same script must find it without
    // clicking the tab again; the page's own counter tells.
    for (int poll = 0; poll < 3; ++poll) engine.evaluate(MCPMarketSkillPagePayload::skillPageScript, 2s);
    EXPECT_EQ(engine.evaluate("document.getElementById('clicks').textContent", 2s), "1");
    engine.close();
    EXPECT_FALSE(isBrowserRunningWith(stateFolder / "profile"));
}

TEST_F(ChromiumCatalogTest, PagesCannotReachAnyOtherOrigin) {
    // The second server has the same host and another port, which makes it another origin. A rule
    // that goes by host name alone could not tell the two apart.
    CatalogPageServer elsewhere;
    // The page really exists there, so an attempt that got through would succeed and leave a
    // request behind.
    elsewhere.setPage("/landing", "<html><body>elsewhere</body></html>");
    const std::string other = elsewhere.origin();
    server.setPage("/probe", R"(<!doctype html><html><head><title>Probe</title></head><body>
<img src=")" + other + R"(/image.png"><iframe src=")" + other + R"(/frame"></iframe>
<script>
fetch(")" + other + R"(/fetched").catch(() => {});
setTimeout(() => { document.title = "Probe done"; }, 100);
</script></body></html>)");

    ChromiumPageEngine engine(engineOptions());
    EXPECT_THROW(engine.load({other + "/landing", "agent", {}}), PageEngineError);
    // The page tries an image, a frame and a fetch. The failed fetch is caught in the script, and
    // the changed title tells that the script has run to its end.
    engine.load({server.origin() + "/probe", "agent", {}});
    EXPECT_EQ(pollUntil(engine, "document.title", [](const std::string& title) { return title == "Probe done"; }),
              "Probe done");
    // The page leaves for the other origin only once its title was seen, so
    // a slow machine cannot make the poll miss it.
    try {
        // The script starts leaving the page and then yields a value. The evaluation may return
        // normally or find the page gone, so one kind of error is accepted and any other fails the
        // test.
        engine.evaluate("location.href = \"" + other + "/landing\"; 'leaving'", 2s);
    } catch (const PageEngineError& error) {
        EXPECT_EQ(error.kind(), PageEngineError::Kind::pageNotReady) << error.what();
    }
    // Gives a request that should not happen time to arrive, since an empty list right away would
    // prove little.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(elsewhere.requests().empty()) << elsewhere.requests().front().target;
    EXPECT_NO_THROW(pollUntil(engine, "String(1 + 1)", [](const std::string& value) { return value == "2"; }))
        << "the engine is still usable";
    engine.close();
}

TEST_F(ChromiumCatalogTest, TheProfileKeepsCookiesBetweenRuns) {
    // The title is taken from the cookie before the cookie is set, so the first visit shows "none"
    // and the second "seen=1". The max-age matters: a cookie without a lifetime would end with the
    // browser session.
    server.setPage("/cookie", "<html><head><title>Cookie</title></head><body><script>"
                              "document.title = document.cookie || 'none'; "
                              "document.cookie = 'seen=1; max-age=3600; path=/';</script></body></html>");
    for (const std::string expected : {"none", "seen=1"}) {
        SCOPED_TRACE(expected);
        ChromiumPageEngine engine(engineOptions());
        engine.load({server.origin() + "/cookie", "agent", {}});
        // Either title ends the wait, so a wrong one fails right away instead of after the full
        // minute.
        EXPECT_EQ(pollUntil(engine, "document.title",
                            [](const std::string& title) { return title == "none" || title == "seen=1"; }),
                  expected);
        // The browser is stopped before the next round starts another one on the same profile
        // folder.
        engine.close();
    }
}

TEST_F(ChromiumCatalogTest, WithoutChromiumTheLoaderFailsAndTheCachedCatalogRemains) {
    const auto root = configuration().workspaceRoot;
    MarketplaceSkill cached;
    cached.id = "mcpmarket-live-cached";
    cached.name = "Cached Skill";
    cached.sourceName = "MCP Market";
    cached.installURL = server.origin() + "/tools/skills/cached";
    // The service works on the same workspace root as the loader, so the catalog saved here is the
    // one the loader reads back below.
    const SkillMarketplaceService marketplace(CanonicalWorkspaceService(root, folder / "home"), std::nullopt,
                                              server.origin() + "/tools/skills");
    marketplace.saveCachedCatalog({cached});

    // PATH then names a folder that exists and holds nothing, which hides the browser that the
    // set-up found.
    std::filesystem::create_directories(folder / "empty-path");
    auto environment = Subprocess::currentEnvironment();
    environment["PATH"] = (folder / "empty-path").string();
    MCPMarketWebCatalogLoader loader(configuration(), std::make_unique<ChromiumPageEngine>(engineOptions(environment)));
    try {
        loader.loadCatalog(8, true);
        FAIL() << "no error";
    } catch (const PageEngineError& error) {
        EXPECT_EQ(error.kind(), PageEngineError::Kind::browserNotFound);
        EXPECT_STREQ(error.what(), "No Chromium browser was found to load MCP Market. Install the \u201Cchromium\u201D "
                                   "package, or set the browser to use in the settings.");
    }
    // The failed live load has not harmed the cache: the same loader still returns the saved
    // skill, and needs no browser for it.
    EXPECT_EQ(loader.loadCatalog(8, false), std::vector<MarketplaceSkill>{cached});
    const auto shown = marketplace.mergedCatalog(marketplace.loadCachedCatalog(86'400));
    // Only one skill was saved, so the other ten are added on the way to the shown list. The next
    // line checks that the saved one is neither lost nor doubled.
    EXPECT_EQ(shown.size(), 11u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), cached), 1);
}

// Only the argument list is built here and no browser is started, so the state folder need not
// exist.
TEST(ChromiumPageEngine, StartsWithTheFlagsThatKeepItQuiet) {
    ChromiumPageEngine::Options options;
    options.stateFolder = "/state";
    options.allowedOrigins = {"https://catalog.example", "http://127.0.0.1:8080"};
    const auto asUser = ChromiumPageEngine::arguments(options, false);
    const auto asRoot = ChromiumPageEngine::arguments(options, true);
    for (const char* flag : {"--headless", "--remote-debugging-pipe", "--disable-background-networking",
                             "--disable-component-update", "--disable-sync", "--no-first-run",
                             "--user-data-dir=/state/profile", "--password-store=basic",
                             "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE catalog.example , EXCLUDE 127.0.0.1"}) {
        SCOPED_TRACE(flag);
        EXPECT_EQ(std::count(asUser.begin(), asUser.end(), flag), 1);
    }
    // Chromium refuses to start as root with its sandbox on, so the flag is added in that case and
    // must stay away for an ordinary user.
    EXPECT_EQ(std::count(asUser.begin(), asUser.end(), "--no-sandbox"), 0);
    EXPECT_EQ(std::count(asRoot.begin(), asRoot.end(), "--no-sandbox"), 1);
    // The start address comes last and is a blank page, so nothing is fetched before the first
    // load is asked for.
    EXPECT_EQ(asUser.back(), "about:blank");
}

TEST(ChromiumPageEngine, FindsTheBrowserBehindDebiansLauncherScript) {
    TemporaryDirectory folder;
    const auto makeExecutable = [](const std::filesystem::path& path, const std::string& text) {
        testing::writeFile(path, text);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    };
    ChromiumPageEngine::Options options;
    // PATH is the only variable given, so browsers installed on the machine cannot affect the
    // outcome. The steps below add one file at a time, and each changes what is found or confirms
    // it.
    options.environment = {{"PATH", (folder / "bin").string()}};
    std::filesystem::create_directories(folder / "bin");
    try {
        ChromiumPageEngine::browserExecutable(options);
        ADD_FAILURE() << "no error";
    } catch (const PageEngineError& error) {
        EXPECT_EQ(error.kind(), PageEngineError::Kind::browserNotFound);
    }

    makeExecutable(folder / "bin" / "chromium", "#!/bin/sh\nexec /usr/lib/chromium/chromium \"$@\"\n");
    EXPECT_EQ(ChromiumPageEngine::browserExecutable(options), (folder / "bin" / "chromium").string())
        << "a script without the browser beside it is used as it is";
    // The real browser is looked for relative to the launcher, from `bin` to
    // `lib/chromium/chromium` next to it, and then wins over the script. The literal is split
    // because "E" is a hex digit and would otherwise be read as part of the escape.
    makeExecutable(folder / "lib" / "chromium" / "chromium", "\x7f" "ELF");
    EXPECT_EQ(ChromiumPageEngine::browserExecutable(options), (folder / "lib" / "chromium" / "chromium").string());
    // The headless shell is preferred even though the launcher and the full browser are both still
    // there.
    makeExecutable(folder / "bin" / "chromium-headless-shell", "\x7f" "ELF");
    EXPECT_EQ(ChromiumPageEngine::browserExecutable(options), (folder / "bin" / "chromium-headless-shell").string());

    // A browser set by hand is not replaced by one from PATH: two usable ones are there, yet the
    // wrong setting is reported with its path.
    options.browserExecutable = (folder / "missing").string();
    try {
        ChromiumPageEngine::browserExecutable(options);
        ADD_FAILURE() << "no error";
    } catch (const PageEngineError& error) {
        EXPECT_EQ(error.kind(), PageEngineError::Kind::browserNotFound);
        EXPECT_EQ(std::string(error.what()), "The browser set for loading MCP Market, \u201C" +
                                                 (folder / "missing").string() + "\u201D, is not an executable file.");
    }
}

} // namespace
} // namespace velmo
