/*
 * Fills the marketplace list, checks installed skills for newer versions, and writes chosen skills
 * into the library. Refreshing shows a local list first, from the disk cache or the built-in
 * skills, and then replaces it with the live catalog if asked. Slow work goes into the background
 * body given to perform, which uses a copied environment, while the callbacks change the store
 * through its setters. Installing and updating share one write path, which also reloads the skill
 * library and drops the skill's update mark.
 */
#include "store/AppStore.h"

#include "libraries/MCPMarketCatalogSettings.h"
#include "platform/Text.h"
#include "store/AppStoreOperation.h"
#include "store/StoreServices.h"

#include <algorithm>

namespace velmo {
namespace {

// The on-disk copy of the live catalog counts for a day.
constexpr double cacheMaximumAge = 86'400;
constexpr int livePageCount = 8;

// The built-in skills, by name: what the list shows when the live catalog
// cannot be read.
std::vector<MarketplaceSkill> fallbackCatalog()
{
    auto skills = SkillMarketplaceService::curatedCatalog(MCPMarketCatalogSettings().listingURL());
    // A stable sort keeps the curated order between names that compare equal when case is ignored.
    std::stable_sort(skills.begin(), skills.end(), [](const MarketplaceSkill& a, const MarketplaceSkill& b) {
        return Text::localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return skills;
}

} // namespace

// Both the local and the live list come through here, so the rule for the selection is the same
// for each. With nothing selected and a list of A and B, A becomes selected; an empty list leaves
// the selection unset.
void AppStore::applyMarketplaceSkills(std::vector<MarketplaceSkill> skills)
{
    setMarketplaceSkills(std::move(skills));
    // A remembered choice stays, even when the new list lacks it.
    if (!selectedMarketplaceSkillID_ && !marketplaceSkills_.empty())
        setSelectedMarketplaceSkillID(marketplaceSkills_.front().id);
}

// The loading flag raised here is lowered by whichever stage ends the refresh: continueWithLive
// when no live load is wanted, otherwise the callbacks of loadLiveMarketplace. A list that is
// already filled skips the cache stage, so reopening the view doesn't put older cached entries
// over it.
void AppStore::refreshSkillMarketplace(bool includeLive, bool force)
{
    setIsLoadingMarketplaceSkills(true);
    setMarketplaceSkillError(std::nullopt);
    const auto continueWithLive = [this, includeLive, force] {
        if (includeLive)
            loadLiveMarketplace(force);
        else
            setIsLoadingMarketplaceSkills(false);
    };
    if (!marketplaceSkills_.empty()) {
        continueWithLive();
        return;
    }
    perform({.clears = Clears::nothing},
            [environment = environment_] {
                const auto marketplace = StoreServices::marketplace(environment);
                std::vector<MarketplaceSkill> cached;
                try {
                    // An empty result and a thrown exception end the same way: cached stays empty
                    // and the built-in skills take its place below.
                    cached = marketplace.loadCachedCatalog(cacheMaximumAge);
                } catch (const std::exception&) {
                    // An unreadable cache counts as none.
                }
                return marketplace.mergedCatalog(cached.empty() ? fallbackCatalog() : cached);
            },
            [this, continueWithLive](std::vector<MarketplaceSkill> skills) {
                applyMarketplaceSkills(std::move(skills));
                continueWithLive();
            });
}

void AppStore::loadLiveMarketplace(bool force)
{
    // The catalog's pages render in the off-screen browser, which takes
    // seconds: in the background, never on the main executor.
    perform({.clears = Clears::nothing,
             .onFailure =
                 [this](const std::string&) {
                     // The fallback list is applied before the message that refers to it, and the
                     // loading flag drops last.
                     applyMarketplaceSkills(fallbackCatalog());
                     setMarketplaceSkillError("Live MCP Market search unavailable; showing cached fallback.");
                     setIsLoadingMarketplaceSkills(false);
                 }},
            [environment = environment_, force] {
                const auto live = StoreServices::webSkillCatalog(environment).loadCatalog(livePageCount, force);
                return StoreServices::marketplace(environment).mergedCatalog(live);
            },
            [this](std::vector<MarketplaceSkill> skills) {
                applyMarketplaceSkills(std::move(skills));
                setHasLoadedLiveMarketplace(true);
                setIsLoadingMarketplaceSkills(false);
            });
}

bool AppStore::isMarketplaceSkillInstalled(const MarketplaceSkill& skill) const
{
    // A marketplace skill and a library skill are matched by folder name, not by id. Case is
    // ignored, so an installed "My-Skill" matches the folder "my-skill".
    const std::string folder = skill.installDirectoryName();
    return std::any_of(skills_.begin(), skills_.end(),
                       [&](const ManagedSkill& installed) { return Text::equalsIgnoringCase(installed.name, folder); });
}

void AppStore::checkMarketplaceSkillUpdate(const MarketplaceSkill& skill)
{
    // The set of running checks keeps a second request for the same skill from starting while the
    // first is under way. Checks of different skills may overlap.
    if (!isMarketplaceSkillInstalled(skill) || marketplaceSkillUpdateChecks_.contains(skill.id))
        return;
    auto checks = marketplaceSkillUpdateChecks_;
    checks.insert(skill.id);
    setMarketplaceSkillUpdateChecks(std::move(checks));
    // Reads the set again when the check ends instead of keeping the copy made above. If A starts,
    // then B, and A ends first, only A is removed and B stays marked as running. Both the failure
    // and the success callback must call this, or the skill could not be checked again.
    const auto finishCheck = [this, id = skill.id] {
        auto running = marketplaceSkillUpdateChecks_;
        running.erase(id);
        setMarketplaceSkillUpdateChecks(std::move(running));
    };
    perform({.clears = Clears::nothing,
             .onFailure =
                 [this, name = skill.name, finishCheck](const std::string&) {
                     setMarketplaceSkillError("Could not check " + name + " for updates.");
                     finishCheck();
                 }},
            [environment = environment_, skill] {
                const auto resolved = StoreServices::webSkillCatalog(environment).resolveSkillDocument(skill);
                return StoreServices::marketplace(environment).isUpdateAvailable(resolved);
            },
            [this, id = skill.id, finishCheck](bool updateAvailable) {
                // The mark is set or removed to match the answer, so a skill found current loses
                // an earlier mark. A failed check doesn't get here and leaves the mark as it was.
                auto updates = marketplaceSkillUpdateIDs_;
                if (updateAvailable)
                    updates.insert(id);
                else
                    updates.erase(id);
                setMarketplaceSkillUpdateIDs(std::move(updates));
                finishCheck();
            });
}

void AppStore::installMarketplaceSkill(const MarketplaceSkill& skill)
{
    writeMarketplaceSkill(skill, false);
}

void AppStore::updateMarketplaceSkill(const MarketplaceSkill& skill)
{
    writeMarketplaceSkill(skill, true);
}

void AppStore::writeMarketplaceSkill(const MarketplaceSkill& skill, bool replacingExisting)
{
    if (refusedWhileBusy())
        return;
    // An update keeps the notice shown until its own replaces it.
    auto options = skillActionOptions(replacingExisting ? Clears::error : Clears::errorAndNotice);
    // The message goes to the marketplace and to the workspace error, so it shows in either place.
    options.onFailure = [this](const std::string& message) {
        setMarketplaceSkillError(message);
        setWorkspaceError(message);
    };
    perform(std::move(options),
            [environment = environment_, skill, replacingExisting] {
                // Finding the current document reads the skill's catalog page.
                const auto resolved = StoreServices::webSkillCatalog(environment).resolveSkillDocument(skill);
                // The write comes before the reload, so that the library handed to the callback
                // already contains the written skill.
                ManagedSkill written = StoreServices::marketplace(environment).write(resolved, replacingExisting);
                return std::pair{std::move(written), StoreServices::reloadSkillLibrary(environment)};
            },
            [this, skill, replacingExisting](std::pair<ManagedSkill, StoreServices::SkillLibrary> done) {
                auto& [written, library] = done;
                // The new library has to be in place before its skill is selected, since the
                // selected id may belong to a skill that the old list lacked.
                applySkillLibrary(std::move(library.skills), std::move(library.summary));
                setSelectedSkillID(written.id());
                setDeploymentStatus(DeploymentStatus::pending);
                auto updates = marketplaceSkillUpdateIDs_;
                // The version just written is the resolved one, so the mark is out of date. For a
                // first download there is usually no mark, and erasing an absent id does nothing.
                updates.erase(skill.id);
                setMarketplaceSkillUpdateIDs(std::move(updates));
                if (replacingExisting) {
                    setWorkspaceNotice(skill.name + " updated. Sync clients to deploy the new version.");
                    recordActivity("Skill updated", skill.name, "arrow.triangle.2.circlepath");
                } else {
                    setWorkspaceNotice(skill.name + " downloaded to the Velmo skill library.");
                    recordActivity("Skill downloaded", skill.name + " \u00B7 " + skill.sourceName,
                                   "square.and.arrow.down.fill");
                }
            });
    setMarketplaceSkillError(std::nullopt);
}

} // namespace velmo
