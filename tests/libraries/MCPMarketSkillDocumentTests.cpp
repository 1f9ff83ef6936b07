/*
 * Checks how the loader finds the full skill document behind a catalog entry. A fake page engine,
 * a virtual clock and a table of HTTP replies stand in for the browser, the time and the network.
 * resolveSkillDocument opens the entry's page and polls it; a poll looks at the code blocks, then
 * at download links, then at an install command that leads to a GitHub repository. Tests fill
 * pages, replies and failures before the call and afterwards read what was loaded, evaluated and
 * requested. The document test and the two fetch methods are also called directly.
 */
#include "FakePageEngine.h"
#include "TemporaryDirectory.h"

#include "libraries/MCPMarketWebCatalogError.h"
#include "libraries/MCPMarketWebCatalogLoader.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::FakeEvaluation;
using testing::FakePageEngine;
using testing::TemporaryDirectory;
using testing::VirtualCatalogClock;

constexpr const char* origin = "https://catalog.example";
constexpr const char* skillPageURL = "https://catalog.example/tools/skills/release-notes-writer";
// The address the loader has to build for owner/repo. Its host comes from the fixture's
// configuration, so it must change together with that.
constexpr const char* treeURL = "https://api.github.test/repos/owner/repo/git/trees/HEAD?recursive=1";
constexpr const char* invalidPayloadText = "MCP Market returned an unreadable skill page.";

// A skill document of exactly `length` bytes (at least 40).
std::string documentOfLength(std::size_t length) {
    // This beginning takes 30 bytes, all ASCII, so bytes and characters are the same number. The
    // resize fills up with x and would cut the beginning if a smaller length were asked for.
    std::string document = "---\nname: \"notes\"\n---\n# Notes\n";
    document.resize(length, 'x');
    return document;
}

// Starts with front matter and is longer than the 80 characters the document test asks for. It has
// no white space at its ends, so trimming leaves it unchanged.
const std::string realDocument =
    "---\nname: \"release-notes-writer\"\ndescription: \"Writes release notes.\"\n---\n\n# Release Notes Writer\n\n"
    "Group the changes by what users notice.";

// Builds the answer of the page script with the four keys the payload needs. The default title is
// an ordinary one, so the page is not taken for a verification page.
FakeEvaluation skillPage(std::vector<std::string> codeBlocks, json links = json::array(),
                         const std::string& title = "Release Notes Writer | MCP Market") {
    return FakeEvaluation::json(
        {{"title", title}, {"body", "Release Notes Writer"}, {"codeBlocks", codeBlocks}, {"links", std::move(links)}});
}

json link(const std::string& href, const std::string& label) { return {{"href", href}, {"label", label}}; }

HTTPResponse reply(long status, std::string body) {
    HTTPResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

// Imitates the reply of GitHub's tree request, listing each path as a file in the given order. The
// order matters because the loader falls back to the first suitable path.
json tree(const std::vector<std::string>& paths) {
    json entries = json::array();
    for (const auto& path : paths) entries.push_back({{"path", path}, {"type", "blob"}});
    return {{"sha", "0"}, {"tree", entries}, {"truncated", false}};
}

// Holds the loader together with everything it talks to. Replies and failures are looked up by the
// full address, so a wrongly built address shows up as a 404.
class MCPMarketSkillDocumentTest : public ::testing::Test {
protected:
    MCPMarketSkillDocumentTest() {
        auto fake = std::make_unique<FakePageEngine>(clock);
        // Ownership moves to the loader below, and this plain pointer stays behind so that tests
        // can script and inspect the engine. It is valid as long as the loader lives.
        engine = fake.get();
        MCPMarketWebCatalogLoader::Configuration configuration;
        configuration.catalogOrigin = origin;
        configuration.gitHub = {"https://api.github.test", "https://raw.github.test"};
        configuration.workspaceRoot = folder / "workspace";
        configuration.home = folder / "home";
        loader = std::make_unique<MCPMarketWebCatalogLoader>(
            configuration, std::move(fake), clock,
            [this](const HTTPRequest& request, double timeout, const std::function<bool()>&) {
                // Recorded before anything can be thrown, so failed requests appear in the list
                // too.
                requests.push_back(request);
                timeouts.push_back(timeout);
                // A failure wins over a reply for the same address. A test that needs the reply
                // again has to clear the failure first.
                if (const auto failure = failures.find(request.url); failure != failures.end()) throw failure->second;
                if (const auto found = replies.find(request.url); found != replies.end()) return found->second;
                return reply(404, "Not Found");
            });
    }

    // The identifier has the prefix that marks a live entry, and the document is a placeholder, so
    // a test can tell whether it was replaced.
    static MarketplaceSkill liveSkill(std::optional<std::string> installURL = skillPageURL) {
        MarketplaceSkill skill;
        skill.id = "mcpmarket-live-release-notes-writer";
        skill.name = "Release Notes Writer";
        skill.summary = "Writes release notes.";
        skill.category = "WRITING";
        skill.sourceName = "MCP Market";
        // Copies the address before the next line moves it away; in the other order this field
        // could end up without its text.
        skill.sourceURL = installURL;
        skill.installURL = std::move(installURL);
        skill.tags = {"release"};
        skill.skillMarkdown = "# placeholder";
        return skill;
    }

    std::vector<std::string> requestedURLs() const {
        std::vector<std::string> urls;
        for (const auto& request : requests) urls.push_back(request.url);
        return urls;
    }

    // Accepts only the catalog error with this kind and message. Other exception types are not
    // caught here and fail the test on their own.
    void expectInvalidPayload(const std::function<void()>& action) {
        try {
            action();
            ADD_FAILURE() << "no error";
        } catch (const MCPMarketWebCatalogError& error) {
            EXPECT_EQ(error.kind(), MCPMarketWebCatalogError::Kind::invalidPayload);
            EXPECT_STREQ(error.what(), invalidPayloadText);
        }
    }

    TemporaryDirectory folder;
    // Passed to both the engine and the loader, so that waiting and page evaluations are measured
    // on the same virtual time.
    VirtualCatalogClock clock;
    FakePageEngine* engine = nullptr;
    std::unique_ptr<MCPMarketWebCatalogLoader> loader;
    std::map<std::string, HTTPResponse> replies;
    std::map<std::string, HTTPError> failures;
    std::vector<HTTPRequest> requests;
    std::vector<double> timeouts;
};

TEST_F(MCPMarketSkillDocumentTest, EntriesThatAreNotLiveComeBackUnchangedWithoutALoad) {
    MarketplaceSkill builtIn = liveSkill();
    // Lacks the "live" part of the prefix, which is what keeps this entry from being looked up.
    builtIn.id = "mcpmarket-release-notes";
    const MarketplaceSkill withoutAddress = liveSkill(std::nullopt);
    EXPECT_EQ(loader->resolveSkillDocument(builtIn), builtIn);
    EXPECT_EQ(loader->resolveSkillDocument(withoutAddress), withoutAddress);
    // Not even a stop command may reach the engine, so the decision is made before the page is
    // touched.
    EXPECT_TRUE(engine->events.empty());
}

TEST_F(MCPMarketSkillDocumentTest, OnlyTheCatalogsAndGitHubsPagesAreOpened) {
    try {
        // The path is that of a real skill page; the host alone makes the loader refuse it.
        loader->resolveSkillDocument(liveSkill("https://elsewhere.example/tools/skills/release-notes-writer"));
        FAIL() << "no error";
    } catch (const MCPMarketWebCatalogError& error) {
        EXPECT_EQ(error.kind(), MCPMarketWebCatalogError::Kind::noSkillDocument);
        EXPECT_STREQ(error.what(), "MCP Market did not expose an installable SKILL.md for Release Notes Writer. Open "
                                   "the source before installing.");
    }
    // The refusal comes before the page is opened, not after its contents were read.
    EXPECT_TRUE(engine->loads.empty());

    // GitHub pages pass the host check although the configured catalog origin is a different one.
    const std::string onGitHub = "https://github.com/owner/repo";
    engine->pages[onGitHub] = {skillPage({realDocument})};
    EXPECT_EQ(loader->resolveSkillDocument(liveSkill(onGitHub)).skillMarkdown, realDocument);
}

TEST_F(MCPMarketSkillDocumentTest, TheFirstCodeBlockThatIsADocumentWins) {
    // The install command fails the document test, the second block passes, and the third would
    // pass as well but comes too late. The white space around the second block is expected to be
    // gone from the result.
    engine->pages[skillPageURL] = {skillPage({"npx skills add release-notes-writer", "\n  " + realDocument + "\n\n",
                                              "---\nanother document that would also pass the document test, being "
                                              "long enough\n---\n"})};
    const MarketplaceSkill skill = liveSkill();
    const MarketplaceSkill resolved = loader->resolveSkillDocument(skill);
    EXPECT_EQ(resolved.skillMarkdown, realDocument);
    MarketplaceSkill expected = skill;
    expected.skillMarkdown = realDocument;
    // Comparing whole entries shows that the other fields survive the replacement.
    EXPECT_EQ(resolved, expected) << "only the document changes";

    ASSERT_EQ(engine->loads.size(), 1u);
    EXPECT_EQ(engine->loads[0].url, skillPageURL);
    EXPECT_TRUE(engine->loads[0].headers.empty());
    EXPECT_EQ(engine->loads[0].userAgent, MCPMarketWebCatalogLoader::userAgent);
    // The engine is stopped before the new page is loaded, so nothing of an earlier page is still
    // running.
    EXPECT_EQ(engine->events.front(), "stop");
    // The first look at the page comes after one waiting interval and not directly after loading.
    EXPECT_EQ(engine->evaluations.at(0).at, 500ms);
    EXPECT_EQ(engine->evaluations.at(0).script, MCPMarketSkillPagePayload::skillPageScript);
}

TEST_F(MCPMarketSkillDocumentTest, DocumentTest) {
    // The lower limit is 80 characters, and a text needs front matter at its start or a heading
    // line somewhere. A text that begins with an install command is refused although it also
    // contains a heading line.
    const struct {
        const char* description;
        std::string text;
        bool isDocument;
    } rows[] = {
        {"79 characters of front matter", documentOfLength(79), false},
        {"80 characters of front matter", documentOfLength(80), true},
        {"a heading line inside", "Intro\n# Heading\n" + std::string(70, 'x'), true},
        {"neither front matter nor heading", std::string(120, 'x'), false},
        {"an install command", "npx ---\n# " + std::string(80, 'x'), false},
        {"79 characters in 154 bytes", "---\n" + [] {
             std::string text;
             // Four ASCII characters and 75 letters of two bytes give 79 characters in 154 bytes.
             // Counting bytes would accept this text.
             for (int index = 0; index < 75; ++index) text += "é";
             return text;
         }(), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(MCPMarketWebCatalogLoader::isSkillDocument(row.text), row.isDocument);
    }
}

// Either sign is enough: a label that names a download, or an address ending in skill.md in any
// case.
TEST_F(MCPMarketSkillDocumentTest, ADownloadLinkIsFollowed) {
    const struct {
        const char* description;
        json link;
    } rows[] = {
        {"labelled as a download", link("https://files.example/get?id=7", "Download Skill")},
        {"ending in skill.md", link("https://files.example/x/skill.MD", "raw")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        // The fixture is shared by all rows, and the check below expects exactly one request.
        requests.clear();
        const std::string href = row.link.at("href");
        replies[href] = reply(200, realDocument + "\n");
        // The code block is too short to be a document, so the links are tried. The first link has
        // neither sign and is passed over without a request.
        engine->pages[skillPageURL] = {skillPage({"short text"}, json::array({link("https://x.example", "Home"), row.link}))};
        // A downloaded document keeps its final newline, unlike a code block, which is trimmed.
        EXPECT_EQ(loader->resolveSkillDocument(liveSkill()).skillMarkdown, realDocument + "\n") << "not trimmed";
        ASSERT_EQ(requestedURLs(), std::vector<std::string>{href});
        EXPECT_TRUE(requests[0].headers.empty());
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(timeouts[0], 60);
    }
}

TEST_F(MCPMarketSkillDocumentTest, AnUnusableDownloadLinkGivesWayToTheSkillFishCommandInTheSamePoll) {
    // The command says my_skill and the folder is my-skill; the two count as the same name, so the
    // earlier path in the list is passed over.
    replies[treeURL] = reply(200, tree({"README.md", "other/SKILL.md", "skills/my-skill/SKILL.md"}).dump());
    replies["https://raw.github.test/owner/repo/HEAD/skills/my-skill/SKILL.md"] = reply(200, realDocument);
    // The download link uses plain HTTP and is dropped without a request, which is why the address
    // list below holds just the two GitHub addresses.
    engine->pages[skillPageURL] = {skillPage({"Install it with:\n  skillfish add owner/repo my_skill\n"},
                                             json::array({link("http://files.example/SKILL.md", "Download skill")}))};

    EXPECT_EQ(loader->resolveSkillDocument(liveSkill()).skillMarkdown, realDocument);
    // One evaluation shows that the command was tried right after the link failed, without waiting
    // for another poll.
    EXPECT_EQ(engine->evaluations.size(), 1u);
    ASSERT_EQ(requestedURLs(), (std::vector<std::string>{
                                   treeURL, "https://raw.github.test/owner/repo/HEAD/skills/my-skill/SKILL.md"}));
    EXPECT_EQ(requests[0].headers,
              (HTTPHeaders{{"Accept", "application/vnd.github+json"}, {"User-Agent", "Tidepost/1.0"}}));
}

TEST_F(MCPMarketSkillDocumentTest, SkillFishCommandsAreReadAsDataBeforeAnythingIsRequested) {
    // Each command is taken apart and checked before its pieces go into an address. Owner and
    // repository must be two plain names: parent folders, escapes, queries and an extra piece are
    // refused, as is an owner of 40 characters.
    const struct {
        const char* description;
        std::string command;
    } rows[] = {
        {"no command", "skillfish list"},
        {"no skill name", "skillfish add owner/repo"},
        {"one piece", "skillfish add owner name"},
        {"three pieces", "skillfish add owner/repo/extra name"},
        {"a parent folder as owner", "skillfish add ../repo name"},
        {"a parent folder as repository", "skillfish add owner/.. name"},
        {"an escaped slash", "skillfish add own%2Fer/repo name"},
        {"a query in the repository", "skillfish add owner/repo?x=1 name"},
        {"an owner beginning with a hyphen", "skillfish add -owner/repo name"},
        {"an owner of 40 characters", "skillfish add " + std::string(40, 'o') + "/repo name"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        expectInvalidPayload([&] { loader->fetchSkillFishDocument(row.command); });
    }
    // Checked once after the loop, so it covers all rows: none of them may have led to a request.
    EXPECT_TRUE(requests.empty());
}

TEST_F(MCPMarketSkillDocumentTest, SkillFishPicksTheNamedSkillsFile) {
    const struct {
        const char* description;
        std::vector<std::string> paths;
        std::string command;
        // Empty where no path is acceptable and the call has to fail.
        std::optional<std::string> rawPath;
    } rows[] = {
        {"the named folder over an earlier file", {"other/SKILL.md", "skills/my-skill/SKILL.md"},
         "skillfish add owner/repo my_skill", "skills/my-skill/SKILL.md"},
        {"underscores and case folded on both sides", {"a/SKILL.md", "Skills/My_Skill/skill.md"},
         "SkillFish ADD owner/repo MY-SKILL", "Skills/My_Skill/skill.md"},
        {"any skill file when none is named alike", {"README.md", "pkg/one/SKILL.md", "pkg/two/SKILL.md"},
         "skillfish add owner/repo missing", "pkg/one/SKILL.md"},
        {"a file at the root does not count", {"SKILL.md"}, "skillfish add owner/repo my-skill", std::nullopt},
        {"a path that would leave the repository", {"a/../SKILL.md"}, "skillfish add owner/repo x", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        requests.clear();
        // Removes the previous row's file, so that a wrongly chosen path gets a 404 and not an old
        // document.
        replies.clear();
        replies[treeURL] = reply(200, tree(row.paths).dump());
        if (row.rawPath) replies["https://raw.github.test/owner/repo/HEAD/" + *row.rawPath] = reply(200, realDocument);
        if (row.rawPath) {
            EXPECT_EQ(loader->fetchSkillFishDocument(row.command), realDocument);
            EXPECT_EQ(requestedURLs().back(), "https://raw.github.test/owner/repo/HEAD/" + *row.rawPath);
        } else {
            expectInvalidPayload([&] { loader->fetchSkillFishDocument(row.command); });
            // The tree is the only request, so an unsuitable path is dropped before its file is
            // fetched.
            EXPECT_EQ(requestedURLs(), std::vector<std::string>{treeURL});
        }
    }
}

TEST_F(MCPMarketSkillDocumentTest, SkillFishFailures) {
    const std::string command = "skillfish add owner/repo my-skill";
    // Each reply has valid JSON or an error status but no usable list of paths. Entries with a
    // missing path, or one that is no text, are skipped, which leaves nothing to choose from in
    // the last row.
    const struct {
        const char* description;
        HTTPResponse treeReply;
    } rows[] = {
        {"an error status", reply(403, "rate limited")},
        {"no tree", reply(200, R"({"sha":"0"})")},
        {"a tree that is no list", reply(200, R"({"tree":{"path":"x/SKILL.md"}})")},
        {"an entry that is no object", reply(200, R"({"tree":["x/SKILL.md"]})")},
        {"entries without paths only", reply(200, R"({"tree":[{"type":"blob"},{"path":7}]})")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        replies[treeURL] = row.treeReply;
        expectInvalidPayload([&] { loader->fetchSkillFishDocument(command); });
    }

    // Text that is not JSON at all is treated differently from JSON of the wrong shape: the
    // parser's own message reaches the caller.
    replies[treeURL] = reply(200, "not json");
    try {
        loader->fetchSkillFishDocument(command);
        ADD_FAILURE() << "no error";
    } catch (const MCPMarketWebCatalogError&) {
        // Reached if the parse error had been turned into a catalog error.
        ADD_FAILURE() << "the parse error is passed on as it is";
    } catch (const UserFacingError& error) {
        EXPECT_NE(std::string(error.what()).find("not valid JSON"), std::string::npos) << error.what();
    }

    // A failed connection keeps its own type, so a caller can tell it from a bad reply.
    failures.emplace(treeURL, HTTPError(HTTPError::Kind::cannotConnect));
    EXPECT_THROW(loader->fetchSkillFishDocument(command), HTTPError);

    // Needed because a failure wins over a reply for the same address.
    failures.clear();
    replies[treeURL] = reply(200, tree({"skills/my-skill/SKILL.md"}).dump());
    // The tree names a suitable file, but no reply is set for its address, so the file request
    // gets the default 404.
    expectInvalidPayload([&] { loader->fetchSkillFishDocument(command); });  // the raw file is missing
}

TEST_F(MCPMarketSkillDocumentTest, DownloadsMustBeSmallHTTPSDocuments) {
    const std::string address = "https://files.example/SKILL.md";
    // The size has to stay below 1,000,000 bytes, and statuses in the 200 range pass while a
    // redirect does not. The scheme is compared by case, so an address with HTTPS in capitals is
    // refused.
    const struct {
        const char* description;
        std::string address;
        HTTPResponse response;
        bool accepted;
    } rows[] = {
        {"999,999 bytes", address, reply(200, documentOfLength(999'999)), true},
        {"1,000,000 bytes", address, reply(200, documentOfLength(1'000'000)), false},
        {"a status of 204", address, reply(204, realDocument), true},
        {"a status of 404", address, reply(404, realDocument), false},
        {"a redirect", address, reply(302, realDocument), false},
        {"not UTF-8", address, reply(200, realDocument + "\xff"), false},
        {"not a document", address, reply(200, std::string(200, 'x')), false},
        {"HTTPS in capitals", "HTTPS://files.example/SKILL.md", reply(200, realDocument), false},
        {"plain HTTP", "http://files.example/SKILL.md", reply(200, realDocument), false},
        {"no URL", "SKILL.md", reply(200, realDocument), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        requests.clear();
        // The good reply is set for refused addresses as well, so their failure comes from the
        // address check and not from a default 404.
        replies[row.address] = row.response;
        if (row.accepted) {
            EXPECT_EQ(loader->fetchMarkdown(row.address), row.response.body);
        } else {
            expectInvalidPayload([&] { loader->fetchMarkdown(row.address); });
        }
    }
    failures.emplace(address, HTTPError(HTTPError::Kind::timedOut));
    // A timeout is passed on unchanged instead of becoming an unreadable page.
    EXPECT_THROW(loader->fetchMarkdown(address), HTTPError);
}

TEST_F(MCPMarketSkillDocumentTest, APageWithoutADocumentFailsAfterFourteenSeconds) {
    engine->pages[skillPageURL] = {skillPage({"npx skills add x"})};
    try {
        loader->resolveSkillDocument(liveSkill());
        FAIL() << "no error";
    } catch (const MCPMarketWebCatalogError& error) {
        // Running out of time gives another kind of error than a bad reply does: the page was
        // readable but offered no document.
        EXPECT_EQ(error.kind(), MCPMarketWebCatalogError::Kind::noSkillDocument);
        EXPECT_EQ(error.detail(), "Release Notes Writer");
    }
    // 28 polls at intervals of 500 ms make 14,000 ms. The time is virtual, so the test does not
    // really wait.
    ASSERT_EQ(engine->evaluations.size(), 28u);
    EXPECT_EQ(engine->evaluations.back().at, 14'000ms);
}

TEST_F(MCPMarketSkillDocumentTest, VerificationPagesAndFailedAttemptsArePolledAgain) {
    replies["https://files.example/SKILL.md"] = reply(500, "busy");
    // One answer is used per poll. The first contains a document but is a verification page, so
    // its code blocks must be ignored; the second offers a download that fails with status 500;
    // the third succeeds.
    engine->pages[skillPageURL] = {
        skillPage({realDocument + " (from the checkpoint)"}, json::array(), "Vercel Security Checkpoint"),
        skillPage({}, json::array({link("https://files.example/SKILL.md", "Download skill")})),
        skillPage({realDocument}),
    };
    EXPECT_EQ(loader->resolveSkillDocument(liveSkill()).skillMarkdown, realDocument);
    EXPECT_EQ(engine->evaluations.size(), 3u);
    // The failed download was tried once and did not end the search.
    EXPECT_EQ(requestedURLs(), std::vector<std::string>{"https://files.example/SKILL.md"});
}

// Unlike a failed download, a broken page script or payload is not tried again.
TEST_F(MCPMarketSkillDocumentTest, APageScriptFailureEndsTheSearchAtOnce) {
    const struct {
        const char* description;
        FakeEvaluation answer;
        const char* error;
    } rows[] = {
        {"the evaluation fails", FakeEvaluation::error(PageEngineError::evaluationFailed("ReferenceError")),
         "The page script failed: ReferenceError"},
        {"no string", FakeEvaluation::noValue(), invalidPayloadText},
        {"a payload without links", FakeEvaluation::value(R"({"title":"","body":"","codeBlocks":[]})"),
         "The value \"links\" is missing."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        // The engine outlives the row, and the count at the end of the loop has to cover this row
        // alone.
        engine->evaluations.clear();
        // The second answer holds a good document, so a further poll would succeed and no error
        // would be seen.
        engine->pages[skillPageURL] = {row.answer, skillPage({realDocument})};
        try {
            loader->resolveSkillDocument(liveSkill());
            ADD_FAILURE() << "no error";
        } catch (const UserFacingError& error) {
            EXPECT_STREQ(error.what(), row.error);
        }
        EXPECT_EQ(engine->evaluations.size(), 1u);
    }
}

TEST_F(MCPMarketSkillDocumentTest, CancellationEndsTheSearch) {
    engine->pages[skillPageURL] = {skillPage({})};
    bool cancelled = false;
    // Sets the flag during the first evaluation, so the loader learns of the cancellation in the
    // middle of a running search and not before it starts.
    engine->onEvaluate = [&](const std::string&) { cancelled = true; };
    try {
        loader->resolveSkillDocument(liveSkill(), [&] { return cancelled; });
        FAIL() << "no error";
    } catch (const HTTPError& error) {
        // Cancellation arrives as an HTTPError, so callers can keep it apart from a page without a
        // document.
        EXPECT_EQ(error.kind(), HTTPError::Kind::cancelled);
    }
    // The page never offers a document, so without the check for cancellation the polling would go
    // on until the time ran out.
    EXPECT_EQ(engine->evaluations.size(), 1u);
}

} // namespace
} // namespace velmo
