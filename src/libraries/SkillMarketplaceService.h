#pragma once

#include "libraries/MCPMarketCatalogSettings.h"
#include "libraries/SkillSyncService.h"
#include "platform/Dates.h"
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/ManagedSkill.h"
#include "workspace/MarketplaceSkill.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The last live catalog as kept on disk.
struct SkillMarketplaceCache {
    Dates::TimePoint updatedAt{};
    std::vector<MarketplaceSkill> skills;
};

// The catalog of installable skills: the cached live catalog
// (marketplace-skills-cache.json under the workspace root), the built-in
// curated skills and their merge, the installation of a catalog skill into
// the library as a normalised SKILL.md, and the check for a changed text.
// A plain value: synchronous file work on the caller's thread, no locks.
class SkillMarketplaceService {
public:
    using Clock = std::function<Dates::TimePoint()>;

    static constexpr std::string_view cacheFileName = "marketplace-skills-cache.json";

    // No skill service: the library over the same workspace with the
    // standard client skill folders under the workspace's home folder.
    // `listingURL` is the catalog's skills listing page, which the curated
    // skills link to. Touches no file.
    explicit SkillMarketplaceService(CanonicalWorkspaceService workspace,
                                     std::optional<SkillSyncService> skillService = std::nullopt,
                                     std::string listingURL = MCPMarketCatalogSettings().listingURL(),
                                     Clock clock = std::chrono::system_clock::now);

    const CanonicalWorkspaceService& workspace() const { return workspace_; }
    const SkillSyncService& skillService() const { return skillService_; }
    std::filesystem::path cacheURL() const;

    // The cached skills when the cache was written less than `maxAge`
    // seconds ago (a date in the future counts as fresh); empty when there is
    // no cache or it is older. Throws when the file cannot be read or one
    // part of it cannot be decoded.
    std::vector<MarketplaceSkill> loadCachedCatalog(double maxAge) const;
    // Writes the skills with the current time (0600, atomic replacement).
    void saveCachedCatalog(const std::vector<MarketplaceSkill>& skills) const;

    // The fetched skills, then the curated ones, the first of each folded
    // name and install address kept, sorted by name.
    std::vector<MarketplaceSkill> mergedCatalog(const std::vector<MarketplaceSkill>& fetched) const;

    // Whether the installed SKILL.md differs from what installing the skill
    // now would write; false when it is not installed or cannot be read.
    bool isUpdateAvailable(const MarketplaceSkill& skill) const;

    // Installs the skill's document as skills/<installDirectoryName>/SKILL.md
    // (replacing an existing folder after a backup when asked) and records
    // the installation. Throws SkillMarketplaceError, file and library errors.
    ManagedSkill write(const MarketplaceSkill& skill, bool replacingExisting) const;

    // The document's body under the four-key front matter the library uses.
    static std::string normalizedMarkdown(const MarketplaceSkill& skill, std::string_view markdown);

    // The ten built-in skills, linking to `listingURL`. Their identifiers of
    // compatibility rows are made once per process.
    static std::vector<MarketplaceSkill> curatedCatalog(std::string_view listingURL);

private:
    std::filesystem::path installFolder(const MarketplaceSkill& skill) const;

    CanonicalWorkspaceService workspace_;
    SkillSyncService skillService_;
    std::string listingURL_;
    Clock clock_;
};

} // namespace velmo
