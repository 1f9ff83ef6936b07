/*
 * Moves marketplace skills from a catalog into the workspace's skill library. Catalog data is read
 * from and saved to a JSON cache, and mergedCatalog joins fetched entries with the curated ones.
 * Writing a skill rebuilds its document under fresh front matter, stores it, and then hands over
 * to the skill service for the record and the resulting row. The update check renders through the
 * same normalizedMarkdown as the installation, so the two must stay in step or unchanged skills
 * would show as outdated.
 */
#include "libraries/SkillMarketplaceService.h"

#include "libraries/SkillMarketplaceError.h"
#include "platform/FileIO.h"
#include "platform/Text.h"
#include "workspace/PersistenceCodec.h"

#include <algorithm>
#include <set>

namespace velmo {
namespace fs = std::filesystem;

namespace {

// Text without an opening or closing "---" comes back whole. Otherwise the search starts at 3,
// just past the opening dashes, and the 4 skips the line feed and three dashes found: in "---\na:
// 1\n---\nBody" the match is at 8, and the text from 12 trims to "Body".
std::string markdownBody(std::string_view markdown) {
    if (!markdown.starts_with("---")) return std::string(markdown);
    const std::size_t closing = markdown.find("\n---", 3);
    if (closing == std::string_view::npos) return std::string(markdown);
    return Text::trimmed(markdown.substr(closing + 4));
}

// The date strategy and both keys must match what saveCachedCatalog writes.
SkillMarketplaceCache decodeCache(std::string_view bytes) {
    const JSONDecoder decoder{DateStrategy::iso8601};
    const auto document = PersistenceCodec::parseDocument(bytes, "The marketplace cache");
    const auto& object = JSONFields::requireObject(document, "The marketplace cache");
    return SkillMarketplaceCache{
        .updatedAt = JSONFields::required<Dates::TimePoint>(object, "updatedAt", decoder),
        .skills = JSONFields::required<std::vector<MarketplaceSkill>>(object, "skills", decoder),
    };
}

} // namespace

// The workspace is copied, not moved, into its member because the default skill service is built
// from the same parameter afterwards. A service passed in should cover the same workspace: write
// stores files through this one but looks the row up through the service.
SkillMarketplaceService::SkillMarketplaceService(CanonicalWorkspaceService workspace,
                                                 std::optional<SkillSyncService> skillService, std::string listingURL,
                                                 Clock clock)
    : workspace_(workspace),
      skillService_(skillService ? std::move(*skillService)
                                 : SkillSyncService(workspace,
                                                    SkillSyncService::standardSourceLocations(workspace.homeDirectory()),
                                                    SkillSyncService::standardDeploymentTargets(workspace.homeDirectory()))),
      listingURL_(std::move(listingURL)),
      clock_(std::move(clock)) {}

fs::path SkillMarketplaceService::cacheURL() const { return workspace_.rootURL() / cacheFileName; }

std::vector<MarketplaceSkill> SkillMarketplaceService::loadCachedCatalog(double maxAge) const {
    const auto bytes = FileIO::readIfExists(cacheURL());
    if (!bytes) return {};
    SkillMarketplaceCache cache = decodeCache(*bytes);
    const double age = std::chrono::duration<double>(clock_() - cache.updatedAt).count();
    // The limit is exclusive: with a maxAge of 3600, a cache 3599 seconds old is used and one of
    // exactly 3600 is not.
    if (age < maxAge) return std::move(cache.skills);
    return {};
}

void SkillMarketplaceService::saveCachedCatalog(const std::vector<MarketplaceSkill>& skills) const {
    workspace_.initialize();
    const JSONEncoder encoder = PersistenceCodec::makeEncoder(DateStrategy::iso8601);
    const nlohmann::json document{
        {"updatedAt", encoder.encodeDate(clock_())},
        {"skills", JSONCoding<std::vector<MarketplaceSkill>>::encode(skills, encoder)},
    };
    PersistenceCodec::writeBytes(encoder.encode(document), cacheURL());
}

std::vector<MarketplaceSkill> SkillMarketplaceService::mergedCatalog(const std::vector<MarketplaceSkill>& fetched) const {
    std::vector<MarketplaceSkill> candidates = fetched;
    for (auto& curated : curatedCatalog(listingURL_)) candidates.push_back(std::move(curated));
    std::set<std::string> seen;
    std::vector<MarketplaceSkill> kept;
    for (auto& candidate : candidates) {
        // Entries with one name but different install addresses both stay; a missing address
        // counts as empty text. Fetched entries come first in the list, so they win over curated
        // duplicates.
        const std::string key =
            Text::lowercased(Text::foldCaseAndDiacritics(candidate.name)) + "|" + candidate.installURL.value_or("");
        if (seen.insert(key).second) kept.push_back(std::move(candidate));
    }
    std::stable_sort(kept.begin(), kept.end(), [](const MarketplaceSkill& a, const MarketplaceSkill& b) {
        return Text::localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return kept;
}

bool SkillMarketplaceService::isUpdateAvailable(const MarketplaceSkill& skill) const {
    std::optional<std::string> installed;
    try {
        installed = FileIO::readTextIfExists(installFolder(skill) / "SKILL.md");
    } catch (const std::exception&) {
        return false;
    }
    if (!installed) return false;
    // The front matter is part of the comparison, so a changed summary, source or category counts
    // as an update even when the body is the same.
    const std::string wouldWrite = normalizedMarkdown(skill, Text::trimmed(skill.skillMarkdown));
    return Text::trimmed(*installed) != Text::trimmed(wouldWrite);
}

ManagedSkill SkillMarketplaceService::write(const MarketplaceSkill& skill, bool replacingExisting) const {
    const std::string document = Text::trimmed(skill.skillMarkdown);
    // Checked before the disk is touched, so an empty document cannot cost the user an installed
    // copy.
    if (document.empty()) throw SkillMarketplaceError::emptySkillDocument();
    workspace_.initialize();

    const fs::path folder = installFolder(skill);
    // The status of the entry itself is taken, so even a link whose target is gone counts as
    // occupying the name.
    if (fs::symlink_status(folder).type() != fs::file_type::not_found) {
        if (!replacingExisting) throw SkillMarketplaceError::alreadyInstalled(skill.name);
        // The backup must come before the removal; if it throws, the installed folder is still in
        // place.
        skillService_.backupExistingSkill(folder, SkillSyncService::libraryClientName);
        FileIO::removeAll(folder);
    }
    FileIO::createDirectories(folder);
    FileIO::writeAtomically(folder / "SKILL.md", normalizedMarkdown(skill, document));

    const std::string folderName = skill.installDirectoryName();
    skillService_.recordInstallation(folderName, skill.sourceURL ? skill.sourceURL : skill.installURL, clock_(), false);

    // The listing supplies the row with its real sync state and date. The row built below stands
    // in only when no listed name matches the folder name, ignoring case.
    for (const auto& row : skillService_.loadCanonicalSkills()) {
        if (Text::lowercased(row.name) == Text::lowercased(folderName)) return row;
    }
    ManagedSkill row;
    row.name = folderName;
    row.summary = skill.summary;
    row.scope = "Canonical · 0/3 clients";
    row.source = folder.string();
    row.clientCount = 0;
    row.enabled = true;
    row.installedAt = Dates::distantPast();
    return row;
}

std::string SkillMarketplaceService::normalizedMarkdown(const MarketplaceSkill& skill, std::string_view markdown) {
    const auto quoted = SkillSyncService::quotedFrontmatterValue;
    const std::string source = skill.sourceURL ? *skill.sourceURL : skill.sourceName;
    // The document's own front matter is dropped by markdownBody, so its other keys do not reach
    // the library.
    return "---\nname: \"" + skill.installDirectoryName() + "\"\ndescription: " + quoted(skill.summary) +
           "\nsource: " + quoted(source) + "\ncategory: " + quoted(skill.category) + "\n---\n" +
           markdownBody(markdown);
}

fs::path SkillMarketplaceService::installFolder(const MarketplaceSkill& skill) const {
    return workspace_.skillsDirectory() / skill.installDirectoryName();
}

} // namespace velmo
