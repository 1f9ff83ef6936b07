/*
 * Drives the skill side of an AppStore end to end: installing from a GitHub link, listing and
 * selecting library skills, importing, removing, syncing to clients, and showing the marketplace.
 * A fixture wires the store to a fake GitHub server and to a catalog loader that reads scripted
 * pages. Store calls queue their work on a manual runtime, so a test checks the immediate state
 * first, then runs the queued jobs and checks the outcome. Library skills and the marketplace
 * cache are written below a temporary home, and these must be on disk before the refresh that
 * reads them.
 */
#include "FakeGitHubServer.h"
#include "FakePageEngine.h"
#include "StoreTestFixture.h"

#include "libraries/MCPMarketWebCatalogLoader.h"
#include "libraries/SkillMarketplaceService.h"
#include "platform/Text.h"

namespace velmo {
namespace {

using nlohmann::json;
using testing::FakeEvaluation;
using testing::FakeGitHubServer;
using testing::FakePageEngine;
using testing::readFile;
using testing::VirtualCatalogClock;
using testing::writeFile;

// The loader's configuration, the cache's source address and the keys of the scripted pages are
// all built from this one origin. They have to agree, or the loader would ask for addresses the
// fake engine has no page for.
constexpr const char* catalogOrigin = "https://catalog.example";
// The description doubles as a marker: the install test looks for "Reads PDFs." in the library to
// prove that the file's content arrived.
const std::string pdfDocument = "---\nname: pdf\ndescription: Reads PDFs.\n---\n# PDF\n";

std::vector<std::string> namesOf(const std::vector<MarketplaceSkill>& skills)
{
    std::vector<std::string> names;
    for (const auto& skill : skills)
        names.push_back(skill.name);
    return names;
}

// A catalog list page showing one card per name.
FakeEvaluation cardsPage(const std::vector<std::string>& names)
{
    json cards = json::array();
    for (const auto& name : names) {
        // The slug is the lowercased name with spaces turned into hyphens, so "Live Search" links
        // to /tools/skills/live-search below the catalog origin.
        std::string slug = Text::lowercased(name);
        std::replace(slug.begin(), slug.end(), ' ', '-');
        cards.push_back({{"href", std::string(catalogOrigin) + "/tools/skills/" + slug},
                         {"text", name},
                         {"headings", {name}},
                         {"paragraphs", {"What " + name + " does."}},
                         {"badges", json::array()}});
    }
    return FakeEvaluation::json({{"title", "Agent Skills"}, {"body", "Skills"}, {"cards", cards}});
}

// A page that has a title and body text but an empty card list, used for the pages that follow the
// last one with skills.
FakeEvaluation emptyCatalogPage()
{
    return FakeEvaluation::json(
        {{"title", "Agent Skills"}, {"body", "Browse All Agent Skills\nNothing here"}, {"cards", json::array()}});
}

// The skill library, the GitHub fake and the web catalog on the fake page
// engine, all on the loopback or in memory.
class StoreSkillsTest : public StoreTest {
protected:
    // The base fixture already holds a store on the plain fakes. This constructor builds the
    // catalog loader first and then replaces that store, because the environment takes the loader
    // as a raw pointer.
    StoreSkillsTest()
    {
        MCPMarketWebCatalogLoader::Configuration configuration;
        configuration.catalogOrigin = catalogOrigin;
        configuration.workspaceRoot = root();
        configuration.home = home.path();
        auto fake = std::make_unique<FakePageEngine>(clock);
        // The raw pointer has to be taken before the move below, which empties the unique_ptr.
        // Tests use it to script pages and to inspect the loads.
        engine = fake.get();
        catalog = std::make_unique<MCPMarketWebCatalogLoader>(configuration, std::move(fake), clock);
        auto environment = fakes.environment();
        // Points both GitHub addresses at the local fake, so link installs read the files a test
        // puts in github.files.
        environment.gitHub = {github.apiBase(), github.rawBase()};
        environment.webSkillCatalog = catalog.get();
        store = std::make_unique<AppStore>(environment);
    }

    std::filesystem::path root() const { return home.path() / ".corvane"; }

    // The cached catalog as a live load `age` before the store's clock left it.
    void writeMarketplaceCache(std::chrono::hours age, const std::string& skillName)
    {
        // Counted back from the runtime's wall clock, not the system's. With an age of 25 hours
        // the cache is written as of 25 hours before the store's present.
        const auto writtenAt = fakes.runtime.wallNow() - age;
        // A second service on the same workspace does the writing. Its clock is fixed to the past
        // moment, which is how the cache gets its age without moving the store's own clock.
        SkillMarketplaceService(CanonicalWorkspaceService(root(), home.path()), std::nullopt,
                                std::string(catalogOrigin) + "/tools/skills", [writtenAt] { return writtenAt; })
            .saveCachedCatalog({MarketplaceSkill{.id = skillName, .name = skillName}});
    }

    // Writes the skill to disk only. A store that is already running shows it after its next
    // library refresh or import.
    void librarySkill(const std::string& name)
    {
        writeFile(root() / "skills" / name / "SKILL.md", "---\nname: " + name + "\ndescription: " + name + ".\n---\n");
    }

    // Scripts consecutive list pages. The first one has no suffix and later ones count from two,
    // so three pages are stored under /all, /all/page/2 and /all/page/3.
    void setCatalogPages(const std::vector<FakeEvaluation>& pages)
    {
        for (std::size_t index = 0; index < pages.size(); ++index) {
            const std::string suffix = index == 0 ? "" : "/page/" + std::to_string(index + 1);
            engine->pages[std::string(catalogOrigin) + "/tools/skills/all" + suffix] = {pages[index]};
        }
    }

    // The newest event stands at the front of the activity list. There must be at least one event,
    // since front() on an empty list is undefined.
    const ActivityEvent& lastEvent() const { return store->activity().front(); }

    FakeGitHubServer github;
    // Shared by the page engine and the loader, and separate from the runtime's clock that dates
    // the cache.
    VirtualCatalogClock clock;
    // Not owned here: the engine belongs to the loader in catalog and is valid as long as that
    // loader lives.
    FakePageEngine* engine = nullptr;
    std::unique_ptr<MCPMarketWebCatalogLoader> catalog;
};

TEST_F(StoreSkillsTest, InstallingFromALinkWalksItsStates)
{
    // The repository offers two skills, but a link to it installs just pdf. The skill count of 1
    // further down shows that docx was left out.
    github.files = {{"skills/pdf/SKILL.md", pdfDocument}, {"skills/docx/SKILL.md", "---\nname: docx\n---\n"}};
    std::vector<SkillURLInstallStatus> states;
    // Records each published install status in order, including short-lived ones that a check
    // after the run would miss.
    store->addObserver([&](AppStore::Field field, AppStore::Revision) {
        if (field == AppStore::Field::skillURLInstallStatus)
            states.push_back(store->skillURLInstallStatus());
    });

    // A link of nothing but blanks fails at once, without queueing work or marking the workspace
    // busy.
    store->installSkill(" \n ");
    EXPECT_FALSE(store->isWorkspaceBusy());
    // The blanks around this link are harmless, as the successful install shows.
    store->installSkill("  https://github.com/acme/pdf-skills\n");
    EXPECT_TRUE(store->isWorkspaceBusy());
    // Called while the install is still queued. Had it taken effect, an idle status would appear
    // between installing and success in the recorded list.
    store->clearSkillURLInstallStatus();
    fakes.runtime.runUntilIdle();

    EXPECT_EQ(states, (std::vector{SkillURLInstallStatus::failure("Paste a GitHub skill link first."),
                                   SkillURLInstallStatus::installing(),
                                   SkillURLInstallStatus::success("Installed pdf. Sync clients when ready.")}))
        << "clearing while installing changes nothing";
    EXPECT_FALSE(store->isWorkspaceBusy());
    EXPECT_NE(readFile(root() / "skills/pdf/SKILL.md").find("Reads PDFs."), std::string::npos);
    EXPECT_EQ(store->selectedSkill()->name, "pdf");
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending);
    EXPECT_EQ(store->workspaceNotice(), "pdf installed from GitHub.");
    EXPECT_EQ(lastEvent().title, "Skill installed from URL");
    EXPECT_EQ(lastEvent().detail, "pdf");
    EXPECT_EQ(lastEvent().symbol, "terminal.fill");
    EXPECT_EQ(store->workspaceSummary().skillCount, 1);

    // The same link again: the skill's folder exists by now, so the install is refused, and the
    // reason shows both beside the link field's status and as the workspace error.
    store->installSkill("https://github.com/acme/pdf-skills");
    fakes.runtime.runUntilIdle();
    const std::string again = "pdf is already installed in the Velmo skill library.";
    EXPECT_EQ(store->skillURLInstallStatus(), SkillURLInstallStatus::failure(again));
    EXPECT_EQ(store->workspaceError(), again);
    // With no install running, clearing does work and takes the failure back to idle.
    store->clearSkillURLInstallStatus();
    EXPECT_EQ(store->skillURLInstallStatus(), SkillURLInstallStatus::idle());
}

TEST_F(StoreSkillsTest, SkillIDsStayAcrossListingsAndTheDetailIsReadAgainAfterASync)
{
    librarySkill("alpha");
    librarySkill("beta");
    store->refreshSkillLibrary();
    fakes.runtime.runUntilIdle();
    ASSERT_EQ(store->skills().size(), 2u);
    // Finds beta whichever row it is in, so the test doesn't depend on the order of the listing.
    const UUID betaID = store->skills().at(store->skills().at(0).name == "beta" ? 0 : 1).id();
    store->setSelectedSkillID(betaID);
    store->loadSelectedSkillDetail();
    fakes.runtime.runUntilIdle();
    ASSERT_TRUE(store->selectedSkillDetail());
    // Nothing has been synced yet, so the detail lists the clients with the skill absent from
    // each.
    for (const auto& deployment : store->selectedSkillDetail()->deployment)
        EXPECT_FALSE(deployment.isPresent) << deployment.clientName;

    store->refreshSkillLibrary();
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->selectedSkill()->name, "beta") << "the selection survives a reload";
    // The refresh builds the rows anew from disk, and the selection is held by ID. An ID that
    // changed between listings would lose the selected row.
    EXPECT_EQ(store->selectedSkill()->id(), betaID);

    store->syncSkillsToClients();
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::deployed);
    EXPECT_EQ(store->workspaceNotice(), "Synced 2 skills to 3 clients. Restart or reload clients to pick them up.");
    // Two skills copied to three clients make 2 x 3 = 6 deployments. No client had a copy before,
    // so nothing was backed up.
    EXPECT_EQ(lastEvent().detail, "6 deployments \u00B7 0 backups");
    EXPECT_EQ(store->selectedSkill()->id(), betaID);
    // The test doesn't ask for the detail again after the sync. That it is present and shows the
    // synced state means the sync reloaded it.
    ASSERT_TRUE(store->selectedSkillDetail());
    EXPECT_EQ(store->selectedSkillDetail()->name, "beta");
    ASSERT_EQ(store->selectedSkillDetail()->deployment.size(), 3u);
    for (const auto& deployment : store->selectedSkillDetail()->deployment)
        EXPECT_TRUE(deployment.isSynced) << deployment.clientName;
}

TEST_F(StoreSkillsTest, ALateDetailForASkillNoLongerSelectedIsDropped)
{
    librarySkill("alpha");
    librarySkill("beta");
    store->refreshSkillLibrary();
    // The queues are run by hand here instead of until idle, to stop at the point where the
    // library has arrived but the first skill's detail job is still waiting.
    fakes.runtime.runMainUntilIdle();
    fakes.runtime.runBackgroundJob();
    fakes.runtime.runMainUntilIdle(); // the library is shown; the first skill's detail is asked for
    ASSERT_TRUE(store->isLoadingSkillDetail());
    const auto first = *store->selectedSkill();
    // Takes whichever of the two rows is not selected. Both skills are copied, so later changes to
    // the list can't affect them.
    const auto other = store->skills().at(store->skills().at(0).id() == first.id() ? 1 : 0);

    // The selection moves while the first skill's detail is pending. Its result then no longer
    // matches the selected ID and must not be shown under the other skill.
    store->setSelectedSkillID(other.id());
    fakes.runtime.runUntilIdle();
    EXPECT_FALSE(store->isLoadingSkillDetail());
    EXPECT_EQ(store->selectedSkillDetail(), std::nullopt) << first.name << "'s detail came too late";

    // Selecting the other skill did not load its detail, so it has to be asked for explicitly.
    store->loadSelectedSkillDetail();
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->selectedSkillDetail()->name, other.name);
}

TEST_F(StoreSkillsTest, ImportAndRemovalReportTheirCounts)
{
    // One skill lies in a client's own folder and another already in the library. The import adds
    // the first, which gives the 2 canonical skills reported below.
    writeFile(home.path() / ".claude/skills/review/SKILL.md", "---\nname: review\ndescription: Reviews.\n---\n");
    librarySkill("alpha");
    store->importInstalledSkills();
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->workspaceNotice(),
              "Imported 1 skills into the canonical workspace. 0 existing skills were kept.");
    EXPECT_EQ(lastEvent().detail, "2 canonical skills \u00B7 0 kept");
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending);

    // A marker text that shows exactly when the removal replaces the notice.
    store->setWorkspaceNotice(std::string("shown"));
    // A copy, not a reference, because the removal changes the list the row comes from.
    const auto review = *std::find_if(store->skills().begin(), store->skills().end(),
                                      [](const ManagedSkill& skill) { return skill.name == "review"; });
    store->removeSkill(review);
    EXPECT_EQ(store->workspaceNotice(), "shown") << "a removal keeps the notice until its own";
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->workspaceNotice(), "review removed from Velmo and synced client folders.");
    ASSERT_EQ(store->skills().size(), 1u);
    // The removal leaves one skill, and the selection falls on it instead of pointing at a row
    // that is gone.
    EXPECT_EQ(store->selectedSkillID(), store->skills().front().id());
    EXPECT_FALSE(std::filesystem::exists(root() / "skills/review"));
}

TEST_F(StoreSkillsTest, WithoutACacheTheMarketplaceShowsTheCuratedSkills)
{
    // A cache older than a day counts as none.
    writeMarketplaceCache(std::chrono::hours(25), "Stale");

    // The first argument asks for the live catalog. With false the store uses the cache or the
    // curated list and never touches the page engine.
    store->refreshSkillMarketplace(false, false);
    EXPECT_TRUE(store->isLoadingMarketplaceSkills());
    fakes.runtime.runUntilIdle();

    const auto curated = SkillMarketplaceService::curatedCatalog("https://mcpmarket.com/tools/skills");
    // Both lists are sorted, so the comparison ignores the display order but still fails on a
    // missing skill, a duplicate, or the stale cached one.
    auto expected = namesOf(curated);
    auto shown = namesOf(store->marketplaceSkills());
    std::sort(expected.begin(), expected.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expected) << "each curated skill once";
    EXPECT_EQ(store->selectedMarketplaceSkillID(), store->marketplaceSkills().front().id);
    EXPECT_FALSE(store->isLoadingMarketplaceSkills());
    EXPECT_EQ(store->marketplaceSkillError(), std::nullopt);
    EXPECT_TRUE(engine->loads.empty()) << "no live load was asked for";

    // A filled list costs nothing more.
    store->setMarketplaceSkillError(std::string("earlier"));
    // The list is already filled, so no job is queued and the loading flag stays off, yet the
    // earlier error is still cleared.
    store->refreshSkillMarketplace(false, false);
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u);
    EXPECT_EQ(store->marketplaceSkillError(), std::nullopt);
    EXPECT_FALSE(store->isLoadingMarketplaceSkills());
}

// The runtime's clock lies far from the system's (a year in these tests, as
// under the screenshot tour's frozen clock): the cache's age is taken on the
// store's clock.
TEST_F(StoreSkillsTest, ACacheWrittenAnHourBeforeTheStoresClockIsFresh)
{
    writeMarketplaceCache(std::chrono::hours(1), "Cached Search");

    store->refreshSkillMarketplace(false, false);
    fakes.runtime.runUntilIdle();

    const auto shown = namesOf(store->marketplaceSkills());
    // Looks for the cached name among the shown ones instead of comparing whole lists, since other
    // skills may stand beside it.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Cached Search"), shown.end()) << ::testing::PrintToString(shown);
    EXPECT_EQ(store->marketplaceSkillError(), std::nullopt);
}

TEST_F(StoreSkillsTest, TheLiveCatalogLoadsInTheBackgroundAndFallsBackToTheCuratedSkills)
{
    // One page with a skill followed by two without any, so the loader runs out of cards after the
    // first page.
    setCatalogPages({cardsPage({"Live Search"}), emptyCatalogPage(), emptyCatalogPage()});
    store->refreshSkillMarketplace(true, false);
    fakes.runtime.runMainUntilIdle();
    // Runs exactly one job. The live load comes in a later one, which is why the engine has seen
    // no request yet while the store still reports loading.
    fakes.runtime.runBackgroundJob(); // the cache, else the curated list
    fakes.runtime.runMainUntilIdle();
    EXPECT_TRUE(engine->loads.empty()) << "the pages are read on the background, not yet";
    EXPECT_TRUE(store->isLoadingMarketplaceSkills());
    fakes.runtime.runUntilIdle();

    const auto names = namesOf(store->marketplaceSkills());
    EXPECT_NE(std::find(names.begin(), names.end(), "Live Search"), names.end());
    EXPECT_GT(names.size(), 1u) << "merged with the curated skills";
    EXPECT_TRUE(store->hasLoadedLiveMarketplace());
    EXPECT_FALSE(store->isLoadingMarketplaceSkills());
    const auto selected = store->selectedMarketplaceSkillID();

    // The catalog answers nothing: the curated list, with the reason.
    engine->pages.clear();
    store->refreshSkillMarketplace(true, true);
    fakes.runtime.runUntilIdle();
    const auto fallback = namesOf(store->marketplaceSkills());
    EXPECT_EQ(std::find(fallback.begin(), fallback.end(), "Live Search"), fallback.end());
    // The fallback list is ordered by name without regard to case, so a plain byte comparison
    // would be the wrong check here.
    EXPECT_TRUE(std::is_sorted(fallback.begin(), fallback.end(), [](const std::string& a, const std::string& b) {
        return Text::localizedCaseInsensitiveCompare(a, b) < 0;
    }));
    EXPECT_EQ(store->marketplaceSkillError(), "Live MCP Market search unavailable; showing cached fallback.");
    EXPECT_TRUE(store->hasLoadedLiveMarketplace()) << "stays true once a live load worked";
    EXPECT_EQ(store->selectedMarketplaceSkillID(), selected) << "kept although the list lacks it";
    EXPECT_FALSE(store->isLoadingMarketplaceSkills());
}

TEST_F(StoreSkillsTest, AfterAnInstallNoUpdateIsOfferedAndAReinstallIsRefused)
{
    store->refreshSkillMarketplace(false, false);
    fakes.runtime.runUntilIdle();
    // Copied, because the same skill is passed to the store again after later steps may have
    // rebuilt the marketplace list.
    const MarketplaceSkill offered = store->marketplaceSkills().front();
    EXPECT_FALSE(store->isMarketplaceSkillInstalled(offered));
    store->checkMarketplaceSkillUpdate(offered);
    EXPECT_TRUE(store->marketplaceSkillUpdateChecks().empty()) << "nothing to check before it is installed";

    store->setWorkspaceNotice(std::string("shown"));
    store->installMarketplaceSkill(offered);
    EXPECT_EQ(store->workspaceNotice(), std::nullopt) << "an install clears the notice at once";
    fakes.runtime.runUntilIdle();
    EXPECT_TRUE(store->isMarketplaceSkillInstalled(offered));
    EXPECT_EQ(store->workspaceNotice(), offered.name + " downloaded to the Velmo skill library.");
    EXPECT_EQ(lastEvent().title, "Skill downloaded");
    EXPECT_EQ(lastEvent().detail, offered.name + " \u00B7 " + offered.sourceName);
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending);
    // The library row goes by the install directory's name, which can differ from the name the
    // marketplace displays.
    EXPECT_EQ(store->selectedSkill()->name, offered.installDirectoryName()) << "the written row is selected";

    store->checkMarketplaceSkillUpdate(offered);
    EXPECT_EQ(store->marketplaceSkillUpdateChecks(), std::set<std::string>{offered.id});
    // The first check is still queued, so its ID is in the set of running checks and this second
    // request adds no job.
    store->checkMarketplaceSkillUpdate(offered);
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u) << "one check per skill at a time";
    fakes.runtime.runUntilIdle();
    EXPECT_FALSE(store->marketplaceSkillUpdateIDs().contains(offered.id));
    EXPECT_TRUE(store->marketplaceSkillUpdateChecks().empty());

    // A reinstall doesn't overwrite the library copy. The refusal is reported as workspace error
    // and as marketplace error, and the busy flag is released.
    store->installMarketplaceSkill(offered);
    fakes.runtime.runUntilIdle();
    const std::string refused = offered.name + " is already installed in the Velmo skill library.";
    EXPECT_EQ(store->workspaceError(), refused);
    EXPECT_EQ(store->marketplaceSkillError(), refused);
    EXPECT_FALSE(store->isWorkspaceBusy());

    // The library copy changed: an update is offered, and taken.
    const auto installed = root() / "skills" / offered.installDirectoryName() / "SKILL.md";
    // Appending a line makes the library copy differ from what the marketplace offers, and that
    // difference is what the check reports as an update.
    writeFile(installed, readFile(installed) + "\nEdited here.\n");
    store->checkMarketplaceSkillUpdate(offered);
    fakes.runtime.runUntilIdle();
    EXPECT_TRUE(store->marketplaceSkillUpdateIDs().contains(offered.id));
    store->setWorkspaceNotice(std::string("shown"));
    store->updateMarketplaceSkill(offered);
    EXPECT_EQ(store->workspaceNotice(), "shown") << "an update keeps the notice until its own";
    fakes.runtime.runUntilIdle();
    EXPECT_FALSE(store->marketplaceSkillUpdateIDs().contains(offered.id));
    EXPECT_EQ(store->workspaceNotice(), offered.name + " updated. Sync clients to deploy the new version.");
    EXPECT_EQ(lastEvent().title, "Skill updated");
    // The update replaces the file, so the line edited in above is gone, and the skill no longer
    // counts as having an update.
    EXPECT_EQ(readFile(installed).find("Edited here."), std::string::npos);
}

} // namespace
} // namespace velmo
