/*
 * Works out, with no changing state of its own, which skills the page shows and how it counts
 * them. In browse mode the results build on each other: the ranked matches decide the visible
 * rows, and the selection is picked from those rows. The same query must go into each step, since
 * a blank one turns "no matches" into "show the whole catalog".
 */
#include "ui/skills/SkillsContent.h"

#include "platform/Text.h"
#include "store/SearchQuery.h"

#include <algorithm>
#include <cstdint>

namespace velmo::SkillsContent {
namespace {

bool isBlank(std::string_view query) { return Text::trimmed(query).empty(); }

// The result points into the given vector, so it holds only while that vector is alive and
// unchanged. If an id occurs twice, the first one wins.
const MarketplaceSkill* findByID(const std::vector<MarketplaceSkill>& skills, const std::string& id) {
    const auto found = std::find_if(skills.begin(), skills.end(), [&](const MarketplaceSkill& s) { return s.id == id; });
    return found == skills.end() ? nullptr : &*found;
}

std::optional<MarketplaceSkill> firstOf(const std::vector<MarketplaceSkill>& skills) {
    return skills.empty() ? std::nullopt : std::optional<MarketplaceSkill>(skills.front());
}

} // namespace

// Gives positions instead of copies, so the caller can still tell where a kept skill stands in the
// full library.
std::vector<std::size_t> filteredSkillIndices(const std::vector<ManagedSkill>& skills, std::string_view query) {
    const SearchQuery search(query);
    std::vector<std::size_t> indices;
    for (std::size_t index = 0; index < skills.size(); ++index) {
        const ManagedSkill& skill = skills[index];
        if (search.isEmpty() || search.matches(skill.name) || search.matches(skill.summary)) indices.push_back(index);
    }
    return indices;
}

std::string installedCountLabel(std::size_t count) {
    return Text::counted(count, "skill", "skills");
}

std::vector<MarketplaceSkill> rankedMarketplaceSkills(const std::vector<MarketplaceSkill>& catalog,
                                                      std::string_view query) {
    const std::string trimmed = Text::trimmed(query);
    if (trimmed.empty()) return catalog;
    struct Scored {
        std::int64_t score;
        const MarketplaceSkill* skill;
    };
    // Pointers into the catalog keep the sort from moving whole skills about; only the kept ones
    // are copied, at the end.
    std::vector<Scored> kept;
    for (const MarketplaceSkill& skill : catalog)
        if (const std::int64_t score = skill.searchScore(trimmed); score >= 1) kept.push_back({score, &skill});
    // With scores 5, 8, 5 and stars 10, 1, 30 the order becomes second, third, first: the score
    // decides before the stars do. Entries equal in all three keys stay in catalog order, which
    // needs the stable sort.
    std::stable_sort(kept.begin(), kept.end(), [](const Scored& a, const Scored& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.skill->starsCount != b.skill->starsCount) return a.skill->starsCount > b.skill->starsCount;
        return Text::localizedCaseInsensitiveCompare(a.skill->name, b.skill->name) < 0;
    });
    std::vector<MarketplaceSkill> ranked;
    ranked.reserve(kept.size());
    for (const Scored& entry : kept) ranked.push_back(*entry.skill);
    return ranked;
}

// Returns one of its arguments or the static empty list by reference, without a copy. Don't pass
// temporaries: the result would outlive them.
const std::vector<MarketplaceSkill>& visibleMarketplaceSkills(const std::vector<MarketplaceSkill>& matches,
                                                              const std::vector<MarketplaceSkill>& catalog,
                                                              std::string_view query) {
    static const std::vector<MarketplaceSkill> none;
    if (!matches.empty()) return matches;
    return isBlank(query) ? catalog : none;
}

std::string marketplaceCountLabel(std::size_t matchCount, std::size_t catalogCount, std::string_view query) {
    const bool blank = isBlank(query);
    // A blank query with 0 matches and a catalog of 12 gives "12 skills"; the query "git" with 0
    // matches gives "0 matches", never the catalog's size.
    const std::size_t total = !blank || matchCount != 0 ? matchCount : catalogCount;
    // The word has no singular: "1 matches".
    return std::to_string(total) + (blank ? " skills" : " matches");
}

std::optional<MarketplaceSkill> selectedMarketplaceSkill(const std::vector<MarketplaceSkill>& visible,
                                                         const std::vector<MarketplaceSkill>& catalog,
                                                         const std::optional<std::string>& chosenID,
                                                         std::string_view query) {
    if (chosenID) {
        if (const MarketplaceSkill* shown = findByID(visible, *chosenID)) return *shown;
        // The catalog is searched only for a blank query; otherwise a skill the search has
        // filtered out would stay selected with no row to show for it.
        if (isBlank(query))
            if (const MarketplaceSkill* listed = findByID(catalog, *chosenID)) return *listed;
    }
    if (!visible.empty()) return visible.front();
    return isBlank(query) ? firstOf(catalog) : std::nullopt;
}

MarketplaceAction marketplaceAction(bool needsUpdate, bool installed) {
    if (needsUpdate) return MarketplaceAction::update;
    return installed ? MarketplaceAction::installed : MarketplaceAction::download;
}

} // namespace velmo::SkillsContent
