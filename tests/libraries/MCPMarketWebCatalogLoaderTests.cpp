/*
 * Checks the loader that walks a paged web catalog and turns its cards into a sorted skill list,
 * using a fake page engine and a virtual clock so that timeouts and cache ages need no browser and
 * no real waiting. A test scripts the engine's answers per address, calls loadCatalog, then reads
 * back the result together with the engine's record of loads, polls, stops and closes. Results
 * pass through two caches, one in memory and one file in the workspace folder, and many tests tell
 * a cached answer from a live one by whether the load count grew. Anything that must exist when
 * the loader starts, such as a cache file or a changed workspace path, has to be set up before
 * makeLoader.
 */
#include "FakePageEngine.h"
#include "TemporaryDirectory.h"

#include "libraries/MCPMarketWebCatalogError.h"
#include "libraries/MCPMarketWebCatalogLoader.h"
#include "libraries/SkillMarketplaceService.h"
#include "platform/FileIO.h"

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

std::string skillAddress(const std::string& slug) { return std::string(origin) + "/tools/skills/" + slug; }

// The braces around a single value make a one-element array, so headings and paragraphs are lists.
// The badges need json::array(), because an empty brace list would not give an array.
json cardJSON(const std::string& slug, const std::string& name) {
    return {{"href", skillAddress(slug)},
            {"text", name},
            {"headings", {name}},
            {"paragraphs", {"What " + name + " does."}},
            {"badges", json::array()}};
}

FakeEvaluation listPage(json cards, const std::string& body = "Skills") {
    return FakeEvaluation::json({{"title", "Agent Skills"}, {"body", body}, {"cards", std::move(cards)}});
}

// A page with one card per name; the slug is the lower-cased name.
FakeEvaluation cardsPage(const std::vector<std::string>& names) {
    // Starting from an explicit array keeps the cards a list even when no names are passed; a
    // default json value would stay null.
    json cards = json::array();
    for (const auto& name : names) {
        std::string slug = name;
        // The parameter is unsigned char because std::tolower is undefined for negative values,
        // which a plain char can hold.
        std::transform(slug.begin(), slug.end(), slug.begin(), [](unsigned char c) { return std::tolower(c); });
        cards.push_back(cardJSON(slug, name));
    }
    return listPage(std::move(cards));
}

// A rendered catalog page that holds no card.
FakeEvaluation emptyCatalogPage() { return listPage(json::array(), "Browse All Agent Skills\nNothing here"); }

// Has neither cards nor a catalog heading, so the loader takes it as not rendered yet and goes on
// polling.
FakeEvaluation checkpointPage() {
    return FakeEvaluation::json({{"title", "Vercel Security Checkpoint"}, {"body", "Verifying your browser"},
                                 {"cards", json::array()}});
}

// Reduces skills to their names in the given order, so one comparison checks both the content and
// the sorting.
std::vector<std::string> names(const std::vector<MarketplaceSkill>& skills) {
    std::vector<std::string> result;
    for (const auto& skill : skills) result.push_back(skill.name);
    return result;
}

class WebCatalogLoaderTest : public ::testing::Test {
protected:
    // The loader owns the engine, and the raw pointer is taken before the move so tests can still
    // script and inspect it. A second call destroys the previous loader and its engine, so
    // references and counts from before it must not be used afterwards.
    MCPMarketWebCatalogLoader& makeLoader() {
        auto fake = std::make_unique<FakePageEngine>(clock);
        engine = fake.get();
        loader = std::make_unique<MCPMarketWebCatalogLoader>(configuration(), std::move(fake), clock);
        return *loader;
    }

    // Reads workspaceRoot at the time of the call, so a test that changes the path must do it
    // before makeLoader.
    MCPMarketWebCatalogLoader::Configuration configuration() const {
        MCPMarketWebCatalogLoader::Configuration configuration;
        configuration.catalogOrigin = origin;
        configuration.workspaceRoot = workspaceRoot;
        configuration.home = folder / "home";
        return configuration;
    }

    // Spells out the expected address independently of the loader's pageURL, so a wrong address
    // there leads to a page that has no scripted answer.
    static std::string page(int number) {
        return number < 2 ? std::string(origin) + "/tools/skills/all"
                          : std::string(origin) + "/tools/skills/all/page/" + std::to_string(number);
    }

    // Index 0 becomes page 1. Only the pages in the list are replaced, others keep what an earlier
    // call gave them, and a page that was never set does not render and runs into its timeout.
    void setPages(const std::vector<FakeEvaluation>& pages) {
        for (std::size_t index = 0; index < pages.size(); ++index)
            engine->pages[page(static_cast<int>(index) + 1)] = {pages[index]};
    }

    // The marketplace cache as the loader sees it, `age` older than now.
    SkillMarketplaceService marketplace(std::chrono::seconds age = 0s) const {
        return SkillMarketplaceService(CanonicalWorkspaceService(workspaceRoot, folder / "home"), std::nullopt,
                                       std::string(origin) + "/tools/skills",
                                       [this, age] { return clock.now() - age; });
    }

    // Members are built in this order: workspaceRoot is derived from folder, and loader comes last
    // so that it is destroyed first, while the clock and the folder still exist.
    TemporaryDirectory folder;
    std::filesystem::path workspaceRoot = folder / "workspace";
    VirtualCatalogClock clock;
    FakePageEngine* engine = nullptr;
    std::unique_ptr<MCPMarketWebCatalogLoader> loader;
};

// Numbers below 2 share the address without a page suffix, so 0 and 1 both mean the first page.
TEST_F(WebCatalogLoaderTest, ListPagesHaveFixedAddresses) {
    auto& catalog = makeLoader();
    EXPECT_EQ(catalog.pageURL(0), "https://catalog.example/tools/skills/all");
    EXPECT_EQ(catalog.pageURL(1), "https://catalog.example/tools/skills/all");
    EXPECT_EQ(catalog.pageURL(2), "https://catalog.example/tools/skills/all/page/2");
    EXPECT_EQ(catalog.pageURL(12), "https://catalog.example/tools/skills/all/page/12");
}

TEST_F(WebCatalogLoaderTest, EachPageIsRequestedAsADesktopBrowserWithoutCache) {
    auto& catalog = makeLoader();
    setPages({cardsPage({"Alpha"}), emptyCatalogPage(), emptyCatalogPage()});
    catalog.loadCatalog(8, false);

    // One page with cards and then two empty ones in a row end the load after three requests, well
    // before the limit of 8.
    ASSERT_EQ(engine->loads.size(), 3u);
    for (const auto& request : engine->loads) {
        SCOPED_TRACE(request.url);
        EXPECT_EQ(request.userAgent,
                  "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
                  "Chrome/126.0 Safari/537.36 Tidepost/1.0");
        EXPECT_EQ(request.headers,
                  (HTTPHeaders{{"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
                               {"Accept-Language", "en-US,en;q=0.9"}}));
    }
    // Each load stops the previous one first; the engine is closed once the
    // whole operation is done.
    EXPECT_EQ(engine->events.front(), "stop");
    EXPECT_EQ(engine->events.at(1), "load " + page(1));
    EXPECT_EQ(engine->stops, 3);
    EXPECT_EQ(engine->events.back(), "close");
    EXPECT_EQ(engine->closes, 1);
}

TEST_F(WebCatalogLoaderTest, MemoryCacheAnswersForThirtyMinutesUnlessForced) {
    auto& catalog = makeLoader();
    setPages({cardsPage({"Beta", "Alpha"}), emptyCatalogPage(), emptyCatalogPage()});
    EXPECT_EQ(names(catalog.loadCatalog(8, false)), (std::vector<std::string>{"Alpha", "Beta"}));
    const std::size_t loadsAfterFirst = engine->loads.size();

    setPages({cardsPage({"Gamma"}), emptyCatalogPage(), emptyCatalogPage()});
    // One second short of thirty minutes. The age counts from the end of the load: its three polls
    // moved the clock by 1.35 s, so counting from the start would give 1,800.35 s and the entry
    // would have expired.
    clock.advance(1'799s);
    EXPECT_EQ(names(catalog.loadCatalog(8, false)), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(engine->loads.size(), loadsAfterFirst);

    // Forcing skips the entry that is still fresh and puts the new result in its place, which also
    // restarts its age.
    EXPECT_EQ(names(catalog.loadCatalog(8, true)), (std::vector<std::string>{"Gamma"}));
    EXPECT_GT(engine->loads.size(), loadsAfterFirst);

    setPages({cardsPage({"Delta"}), emptyCatalogPage(), emptyCatalogPage()});
    // Exactly 1,800 s already counts as expired. The file saved by the forced load is less than a
    // day old at this point, yet the pages are loaded again, so the disk copy does not stand in
    // for an expired memory entry.
    clock.advance(1'800s);
    EXPECT_EQ(names(catalog.loadCatalog(8, false)), (std::vector<std::string>{"Delta"}));
}

TEST_F(WebCatalogLoaderTest, DiskCacheYoungerThanADayFillsTheMemoryCacheAtStart) {
    const struct {
        const char* description;
        std::chrono::seconds age;
        bool served;
    } rows[] = {
        {"written 86,399 s ago", 86'399s, true},
        {"written 86,400 s ago", 86'400s, false},
        {"written in the future", -3'600s, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        // Removes the file left by the previous row, which the next loader would otherwise pick
        // up.
        std::filesystem::remove_all(workspaceRoot);
        auto cached = cardsPage({"Cached"});
        // The stored skill is made by decoding a card just as a page would deliver it. The star
        // applies to the optional that marketplaceSkill returns, so this card has to yield a
        // skill. The file must be written before makeLoader, because the loader takes it in at its
        // start.
        marketplace(row.age).saveCachedCatalog(
            {*MCPMarketSkillCard::fromJSON(json::parse(std::get<std::string>(cached.outcome)).at("cards").at(0),
                                           JSONDecoder{})
                  .marketplaceSkill()});
        auto& catalog = makeLoader();
        setPages({cardsPage({"Live"}), emptyCatalogPage(), emptyCatalogPage()});

        EXPECT_EQ(names(catalog.loadCatalog(8, false)),
                  (std::vector<std::string>{row.served ? "Cached" : "Live"}));
        EXPECT_EQ(engine->loads.empty(), row.served);
        if (row.served) {
            // Held as loaded now, not as old as the file says.
            clock.advance(1'799s);
            // In the first row the file is now 86,399 + 1,799 = 88,198 s old, more than a day, and
            // the skill is still served from memory.
            EXPECT_EQ(names(catalog.loadCatalog(8, false)), (std::vector<std::string>{"Cached"}));
            EXPECT_TRUE(engine->loads.empty());
        }
    }
}

// A cache file that does not parse counts as no cache: the loader starts without an error and goes
// to the pages.
TEST_F(WebCatalogLoaderTest, UnreadableDiskCacheLeavesTheMemoryCacheEmpty) {
    FileIO::writeAtomically(workspaceRoot / "marketplace-skills-cache.json", "{not json");
    auto& catalog = makeLoader();
    setPages({cardsPage({"Live"}), emptyCatalogPage(), emptyCatalogPage()});
    EXPECT_EQ(names(catalog.loadCatalog(8, false)), (std::vector<std::string>{"Live"}));
}

// No page is scripted, so no poll finds anything. The error carries the address that was being
// loaded.
TEST_F(WebCatalogLoaderTest, FirstPageWithoutCardsOrHeadingTimesOutAfterFourteenSeconds) {
    auto& catalog = makeLoader();
    try {
        catalog.loadCatalog(8, false);
        FAIL() << "no error";
    } catch (const MCPMarketWebCatalogError& error) {
        EXPECT_EQ(error.kind(), MCPMarketWebCatalogError::Kind::timedOut);
        EXPECT_STREQ(error.what(), "Timed out while loading MCP Market: https://catalog.example/tools/skills/all");
    }
    // The deadline is tested before each sleep: polls at 0.45 s, 0.90 s, ...
    // and a last one that starts after the deadline, at 14.4 s.
    ASSERT_EQ(engine->evaluations.size(), 32u);
    EXPECT_EQ(engine->evaluations.front().at, 450ms);
    EXPECT_EQ(engine->evaluations.back().at, 14'400ms);
    EXPECT_EQ(engine->loads.size(), 1u);
}

// The heading shows that the page has rendered, so waiting longer is pointless and one poll is
// enough. An empty first page also ends the load without trying page 2, whereas a single empty
// page later on is passed over.
TEST_F(WebCatalogLoaderTest, FirstPageShowingOnlyACatalogHeadingEndsAtOnce) {
    auto& catalog = makeLoader();
    setPages({emptyCatalogPage(), cardsPage({"Never Reached"})});
    try {
        catalog.loadCatalog(8, false);
        FAIL() << "no error";
    } catch (const MCPMarketWebCatalogError& error) {
        EXPECT_EQ(error.kind(), MCPMarketWebCatalogError::Kind::noSkillsLoaded);
        EXPECT_STREQ(error.what(), "MCP Market did not return any skill cards.");
    }
    EXPECT_EQ(engine->evaluations.size(), 1u);
    EXPECT_EQ(engine->loads.size(), 1u);
}

TEST_F(WebCatalogLoaderTest, PageSequencesEndWhereTheListEnds) {
    // C: a page with cards, E: a rendered page without cards, T: a page that
    // never renders.
    const struct {
        const char* description;
        std::vector<char> pages;
        int maxPages;
        std::size_t pagesLoaded;
        std::vector<std::string> skills;
    } rows[] = {
        {"one empty page between pages with cards is passed over", {'C', 'E', 'C', 'E', 'E'}, 8, 5, {"Page1", "Page3"}},
        {"two empty pages in a row end the load", {'C', 'E', 'E', 'C'}, 8, 3, {"Page1"}},
        {"the load never goes beyond the page limit", {'C', 'C', 'C'}, 2, 2, {"Page1", "Page2"}},
        {"a page limit of 1 loads the first page only", {'C', 'C'}, 1, 1, {"Page1"}},
        {"a limit below 1 still loads the first page", {'C', 'C'}, 0, 1, {"Page1"}},
        {"a later page timing out keeps the earlier pages", {'C', 'C', 'T', 'C'}, 8, 3, {"Page1", "Page2"}},
        {"a timeout after an empty page keeps the earlier pages", {'C', 'E', 'T'}, 8, 3, {"Page1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        // Without this, the new loader would start with the skills the previous row saved and
        // would request no page at all.
        std::filesystem::remove_all(workspaceRoot);
        makeLoader();
        for (std::size_t index = 0; index < row.pages.size(); ++index) {
            const std::string name = "Page" + std::to_string(index + 1);
            // A 'T' matches neither condition, so its page stays unscripted and never renders.
            if (row.pages[index] == 'C') engine->pages[page(static_cast<int>(index) + 1)] = {cardsPage({name})};
            if (row.pages[index] == 'E') engine->pages[page(static_cast<int>(index) + 1)] = {emptyCatalogPage()};
        }
        EXPECT_EQ(names(loader->loadCatalog(row.maxPages, false)), row.skills);
        EXPECT_EQ(engine->loads.size(), row.pagesLoaded);
    }
}

TEST_F(WebCatalogLoaderTest, LaterPagesGetEightSeconds) {
    auto& catalog = makeLoader();
    setPages({cardsPage({"Alpha"})});
    catalog.loadCatalog(3, false);
    // Page 2 never renders: 18 polls, the last at 8.1 s after its load.
    EXPECT_EQ(engine->evaluationsOf(page(2)), 18u);
    // The first poll comes 0.45 s after page 1 is requested and finds cards at once, so page 2 is
    // requested at that same moment and the difference is its whole waiting time. The 17th poll,
    // at 7.65 s, is still inside the 8 s, which allows the 18th.
    EXPECT_EQ(engine->evaluations.back().at - engine->evaluations.at(0).at, 8'100ms);
    // The limit is 3, but the timeout on page 2 ends the load before page 3 is requested.
    EXPECT_EQ(engine->loads.size(), 2u);
}

// Page 3 is not scripted and times out, so the list is incomplete; it is still stored in both
// caches like a full one.
TEST_F(WebCatalogLoaderTest, PartialResultIsCachedInMemoryAndOnDisk) {
    auto& catalog = makeLoader();
    setPages({cardsPage({"Beta", "Alpha"}), cardsPage({"Gamma"})});
    const auto skills = catalog.loadCatalog(3, false);
    EXPECT_EQ(names(skills), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(marketplace().loadCachedCatalog(86'400), skills);

    const std::size_t loads = engine->loads.size();
    EXPECT_EQ(catalog.loadCatalog(3, false), skills);
    EXPECT_EQ(engine->loads.size(), loads);
}

TEST_F(WebCatalogLoaderTest, SameAddressGivesOneEntryAndTheListIsSortedByName) {
    auto& catalog = makeLoader();
    // The braces give an array of two cards, because the elements are objects and not pairs of a
    // string and a value. For a repeated address the first card seen wins, so "Zeta Again" is
    // dropped. Sorting ignores case; by character code "alpha" would come last.
    setPages({listPage({cardJSON("zeta", "Zeta"), cardJSON("alpha", "alpha")}),
              listPage({cardJSON("zeta", "Zeta Again"), cardJSON("beta", "Beta")}), emptyCatalogPage(),
              emptyCatalogPage()});
    EXPECT_EQ(names(catalog.loadCatalog(8, false)), (std::vector<std::string>{"alpha", "Beta", "Zeta"}));
}

TEST_F(WebCatalogLoaderTest, CheckpointPagesArePolledUntilTheyClearOrTimeOut) {
    auto& catalog = makeLoader();
    engine->pages[page(1)] = {checkpointPage()};
    EXPECT_THROW(catalog.loadCatalog(1, false), MCPMarketWebCatalogError);
    EXPECT_EQ(engine->evaluations.size(), 32u);

    engine->pages[page(1)] = {checkpointPage(), checkpointPage(), cardsPage({"Through"})};
    // The two checkpoint answers cost one poll each and the third poll finds the card. The engine
    // is the same as before, so its count for this address includes the 32 polls of the failed
    // load.
    EXPECT_EQ(names(catalog.loadCatalog(1, true)), (std::vector<std::string>{"Through"}));
    EXPECT_EQ(engine->evaluationsOf(page(1)), 32u + 3u);
}

// These failures are final on the first page: the error leaves loadCatalog at once. The page with
// cards queued behind each answer would turn the load into a success if the loader polled again.
TEST_F(WebCatalogLoaderTest, AnswersOfThePageScriptOnTheFirstPage) {
    const struct {
        const char* description;
        FakeEvaluation answer;
        const char* error;
    } rows[] = {
        {"the evaluation fails", FakeEvaluation::error(PageEngineError::evaluationFailed("TypeError: x")),
         "The page script failed: TypeError: x"},
        {"no value", FakeEvaluation::noValue(), "MCP Market returned an unreadable skill page."},
        {"not UTF-8", FakeEvaluation::value("{\"title\":\"\xff\"}"), "MCP Market returned an unreadable skill page."},
        {"unreadable text", FakeEvaluation::error(PageEngineError::unreadableResult()),
         "MCP Market returned an unreadable skill page."},
        {"a payload without cards", FakeEvaluation::value(R"({"title":"","body":""})"),
         "The value \"cards\" is missing."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        // Since no row ends in a successful load, no cache file is left for the next loader and
        // the workspace needs no clearing.
        makeLoader();
        engine->pages[page(1)] = {row.answer, cardsPage({"Never Read"})};
        try {
            loader->loadCatalog(8, false);
            ADD_FAILURE() << "no error";
        } catch (const UserFacingError& error) {
            EXPECT_STREQ(error.what(), row.error);
        }
        EXPECT_EQ(engine->evaluations.size(), 1u) << "no second poll";
    }
}

// The text arrives intact but is not JSON, so the decoder's own exception passes through without
// being turned into a catalog error.
TEST_F(WebCatalogLoaderTest, UndecodableJSONIsTheDecodersError) {
    auto& catalog = makeLoader();
    engine->pages[page(1)] = {FakeEvaluation::value("not json")};
    EXPECT_THROW(catalog.loadCatalog(8, false), DecodingError);
}

// In contrast to a failed script, a page that is not ready is a passing state, so the loader
// sleeps and asks again.
TEST_F(WebCatalogLoaderTest, APageWithoutADocumentYetIsPolledAgain) {
    auto& catalog = makeLoader();
    engine->pages[page(1)] = {FakeEvaluation::error(PageEngineError::pageNotReady()), cardsPage({"Ready"})};
    EXPECT_EQ(names(catalog.loadCatalog(1, false)), (std::vector<std::string>{"Ready"}));
    EXPECT_EQ(engine->evaluations.size(), 2u);
}

// The script failure that ends the load with an error on page 1 only stops the paging here, and
// the skills of pages 1 and 2 are returned.
TEST_F(WebCatalogLoaderTest, ALaterPageFailingKeepsTheEarlierSkills) {
    auto& catalog = makeLoader();
    setPages({cardsPage({"Alpha"}), cardsPage({"Beta"})});
    engine->pages[page(3)] = {FakeEvaluation::error(PageEngineError::evaluationFailed("boom"))};
    EXPECT_EQ(names(catalog.loadCatalog(8, false)), (std::vector<std::string>{"Alpha", "Beta"}));
}

// The engine fails on the load itself, before any poll, and the caller gets its error type and
// kind unchanged.
TEST_F(WebCatalogLoaderTest, NoBrowserFailsWithItsOwnError) {
    auto& catalog = makeLoader();
    engine->loadError = PageEngineError::browserNotFound();
    try {
        catalog.loadCatalog(8, false);
        FAIL() << "no error";
    } catch (const PageEngineError& error) {
        EXPECT_EQ(error.kind(), PageEngineError::Kind::browserNotFound);
    }
}

TEST_F(WebCatalogLoaderTest, CancellationDropsWhatWasCollected) {
    auto& catalog = makeLoader();
    setPages({cardsPage({"Alpha"}), emptyCatalogPage()});
    bool cancelled = false;
    // The flag turns true while page 2 is being evaluated, when Alpha has already been collected.
    // Cancelling then throws and does not return a partial list, as a timeout or script failure on
    // page 2 would.
    engine->onEvaluate = [&](const std::string& url) { cancelled = url == page(2); };
    try {
        catalog.loadCatalog(8, false, [&] { return cancelled; });
        FAIL() << "no error";
    } catch (const HTTPError& error) {
        EXPECT_EQ(error.kind(), HTTPError::Kind::cancelled);
    }
    EXPECT_FALSE(std::filesystem::exists(workspaceRoot / "marketplace-skills-cache.json"));

    cancelled = false;
    engine->onEvaluate = {};
    const std::size_t loads = engine->loads.size();
    // The call is not forced, so a list left in memory would be returned without any request.
    EXPECT_EQ(names(catalog.loadCatalog(1, false)), (std::vector<std::string>{"Alpha"}));
    EXPECT_GT(engine->loads.size(), loads) << "nothing was kept in memory";
}

TEST_F(WebCatalogLoaderTest, AFailedLoadLeavesBothCachesAsTheyWere) {
    auto& catalog = makeLoader();
    setPages({cardsPage({"Alpha"}), emptyCatalogPage(), emptyCatalogPage()});
    const auto first = catalog.loadCatalog(8, false);

    // With no page scripted, the forced load times out on page 1. It must not clear or overwrite
    // the earlier result on its way, in memory or on disk.
    engine->pages.clear();
    EXPECT_THROW(catalog.loadCatalog(8, true), MCPMarketWebCatalogError);
    const std::size_t loads = engine->loads.size();
    EXPECT_EQ(catalog.loadCatalog(8, false), first);
    EXPECT_EQ(engine->loads.size(), loads);
    EXPECT_EQ(marketplace().loadCachedCatalog(86'400), first);
}

TEST_F(WebCatalogLoaderTest, ACacheThatCannotBeWrittenDoesNotFailTheLoad) {
    FileIO::writeAtomically(folder / "occupied", "a file where the workspace folder would be");
    // The parent of this path is a regular file, so the folder cannot be created and saving fails.
    // The path is changed before makeLoader because the configuration copies it there.
    workspaceRoot = folder / "occupied" / "workspace";
    auto& catalog = makeLoader();
    setPages({cardsPage({"Alpha"}), emptyCatalogPage(), emptyCatalogPage()});
    EXPECT_EQ(names(catalog.loadCatalog(8, false)), (std::vector<std::string>{"Alpha"}));
    const std::size_t loads = engine->loads.size();
    // The second call is answered without a request, so the memory cache is filled even when the
    // disk write fails.
    EXPECT_EQ(names(catalog.loadCatalog(8, false)), (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(engine->loads.size(), loads);
}

TEST(MCPMarketWebCatalogLoader, UniqueKeysByInstallAddressElseByFoldedName) {
    const auto skill = [](std::string name, std::optional<std::string> installURL) {
        MarketplaceSkill made;
        made.name = std::move(name);
        made.installURL = std::move(installURL);
        return made;
    };
    // "Zeta copy" shares its address with "Zeta" and is dropped. "CAFE" folds to the same key as
    // "Café", without case and accent, and is dropped too. "café" has an address, which is its key
    // instead of the name, so it stays: six entries become four.
    const auto kept = MCPMarketWebCatalogLoader::unique({
        skill("Zeta", "https://x/1"),
        skill("Zeta copy", "https://x/1"),
        skill("Café", std::nullopt),
        skill("CAFE", std::nullopt),
        skill("café", "https://x/2"),
        skill("beta", std::nullopt),
    });
    // Stops the test on a wrong size, because kept[2] below would otherwise read past the end of a
    // shorter list.
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(names(kept), (std::vector<std::string>{"beta", "Café", "café", "Zeta"}));
    EXPECT_EQ(kept[2].installURL, "https://x/2");
}

} // namespace
} // namespace velmo
