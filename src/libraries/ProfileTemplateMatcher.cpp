/*
 * Sorts the user's servers into the needs of one template and collects hints for the needs left
 * open. One pass over the servers builds the candidates and records the labels they cover; a
 * second pass over the needs compares those labels with the hints. Nothing is stored between
 * calls.
 */
#include "libraries/ProfileTemplateMatcher.h"

#include "platform/Text.h"

#include <algorithm>
#include <set>

namespace velmo::ProfileTemplateMatcher {
namespace {

// The result points into the given template, so it is valid only while that template lives; null
// means no need matched.
const ProfileTemplate::Need* firstMatchingNeed(const ProfileTemplate& profileTemplate,
                                               const std::string& searchText) {
    for (const auto& need : profileTemplate.needs) {
        const bool hit = std::any_of(need.keywords.begin(), need.keywords.end(), [&](const std::string& keyword) {
            return searchText.find(keyword) != std::string::npos;
        });
        if (hit) return &need;
    }
    return nullptr;
}

// Compares names exactly, including case; the order of the given profiles decides which one is
// reported.
std::optional<std::string> profileListing(const std::string& serverName,
                                          const std::vector<CanonicalProfile>& profiles) {
    for (const auto& profile : profiles) {
        const auto& names = profile.serverNames;
        if (std::find(names.begin(), names.end(), serverName) != names.end()) return profile.name;
    }
    return std::nullopt;
}

} // namespace

ProfileTemplateMatch match(const ProfileTemplate& profileTemplate, const std::vector<MCPServer>& servers,
                           const std::vector<CanonicalProfile>& profiles) {
    ProfileTemplateMatch result{profileTemplate, {}, {}};
    std::set<std::string> coveredNeeds;
    for (const auto& server : servers) {
        // Skipped before matching, so a discovered server neither becomes a candidate nor closes a
        // gap.
        if (server.isDiscovered) continue;
        const std::string searchText = Text::lowercased(server.name + " " + server.category + " " + server.summary);
        const auto* need = firstMatchingNeed(profileTemplate, searchText);
        if (!need) continue;
        // Coverage goes by label, so labels must differ within a template.
        coveredNeeds.insert(need->label);
        result.candidates.push_back({server.name, need->label, profileListing(server.name, profiles)});
    }
    for (const auto& need : profileTemplate.needs) {
        if (need.gapHint && !coveredNeeds.contains(need.label)) result.gapHints.push_back(*need.gapHint);
    }
    return result;
}

} // namespace velmo::ProfileTemplateMatcher
