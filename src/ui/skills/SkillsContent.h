#pragma once

#include "workspace/ManagedSkill.h"
#include "workspace/MarketplaceSkill.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the skills page lists and counts in its two modes, from the store's
// library and catalog and the page's settled search text.
namespace velmo::SkillsContent {

// The positions of the library skills whose name or summary holds the
// trimmed query (ignoring case in the user's locale), ascending; every
// position for a blank query.
std::vector<std::size_t> filteredSkillIndices(const std::vector<ManagedSkill>& skills, std::string_view query);

// "1 skill", "0 skills", "12 skills".
std::string installedCountLabel(std::size_t count);

// The catalog for the trimmed query: unchanged for a blank query; otherwise
// the skills that score at least 1, best score first, then more stars, then
// by name ignoring case, ties keeping their catalog order.
std::vector<MarketplaceSkill> rankedMarketplaceSkills(const std::vector<MarketplaceSkill>& catalog,
                                                      std::string_view query);

// The rows of the browse list: the matches while there are any, the whole
// catalog for a blank query, nothing for a query without matches.
const std::vector<MarketplaceSkill>& visibleMarketplaceSkills(const std::vector<MarketplaceSkill>& matches,
                                                              const std::vector<MarketplaceSkill>& catalog,
                                                              std::string_view query);

// "12 skills" for a blank query (the catalog's size while nothing was
// ranked yet), "3 matches" otherwise; neither word has a singular.
std::string marketplaceCountLabel(std::size_t matchCount, std::size_t catalogCount, std::string_view query);

// The catalog skill the browse mode treats as selected: with a query, the
// chosen one among the visible rows, else the first visible row; with a
// blank query, the chosen one among the visible rows, then the catalog,
// then the first visible row, then the first of the catalog.
std::optional<MarketplaceSkill> selectedMarketplaceSkill(const std::vector<MarketplaceSkill>& visible,
                                                         const std::vector<MarketplaceSkill>& catalog,
                                                         const std::optional<std::string>& chosenID,
                                                         std::string_view query);

// The trailing control of a catalog row and the first control of its
// inspector: a known update beats the installed state.
enum class MarketplaceAction { update, installed, download };
MarketplaceAction marketplaceAction(bool needsUpdate, bool installed);

} // namespace velmo::SkillsContent
