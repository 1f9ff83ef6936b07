/*
 * Works out the texts, list states and new profiles of the work-mode page from values passed in,
 * keeping no state. For the list, filteredProfiles narrows the profiles and listState picks the
 * view from the counts before and after. For a template, initialMatcherSelection gives the first
 * choice and matcherDraft turns the final choice into a profile. That draft and duplicate both
 * return an unsaved, inactive profile named by AppStore::availableCopyName against the names in
 * use.
 */
#include "ui/profiles/ProfilesContent.h"

#include "platform/Text.h"
#include "store/AppStore.h"

#include <algorithm>

namespace velmo::ProfilesContent {
namespace {

const std::string separator = " · ";

std::string serverCount(std::size_t count) {
    return Text::counted(count, "server", "servers");
}

// The caller must lower the query; only the field is lowered here, so a query with capitals would
// miss.
bool contains(const std::string& field, const std::string& loweredQuery) {
    return Text::lowercased(field).find(loweredQuery) != std::string::npos;
}

std::vector<std::string> names(const std::vector<CanonicalProfile>& profiles) {
    std::vector<std::string> taken;
    for (const auto& profile : profiles) taken.push_back(profile.name);
    return taken;
}

} // namespace

int enabledManagedServerCount(const std::vector<MCPServer>& servers) {
    return static_cast<int>(std::count_if(servers.begin(), servers.end(), [](const MCPServer& server) {
        return !server.isDiscovered && server.isActive;
    }));
}

std::vector<CanonicalProfile> filteredProfiles(const std::vector<CanonicalProfile>& profiles,
                                               const std::string& searchText) {
    if (searchText.empty()) return profiles;
    // Taken as typed: blanks are part of the phrase looked for.
    const auto query = Text::lowercased(searchText);
    std::vector<CanonicalProfile> found;
    std::copy_if(profiles.begin(), profiles.end(), std::back_inserter(found), [&query](const CanonicalProfile& profile) {
        return contains(profile.name, query) || contains(profile.summary, query);
    });
    return found;
}

std::optional<CanonicalProfile> activeProfile(const std::vector<CanonicalProfile>& profiles) {
    const auto active =
        std::find_if(profiles.begin(), profiles.end(), [](const CanonicalProfile& profile) { return profile.isActive; });
    // The result is a copy, so it stays valid when the list passed in changes.
    if (active == profiles.end()) return std::nullopt;
    return *active;
}

// Hits are tested first. Three profiles with no hit give noResults; no profiles at all give empty,
// even while a search text is set.
ListState listState(std::size_t profileCount, std::size_t filteredCount) {
    if (filteredCount > 0) return ListState::list;
    return profileCount == 0 ? ListState::empty : ListState::noResults;
}

std::string rowSubtitle(const CanonicalProfile& profile) {
    auto subtitle = serverCount(profile.serverNames.size());
    // The separator comes only with a summary, so a row without one does not end in a dangling
    // dot.
    if (!profile.summary.empty()) subtitle += separator + profile.summary;
    return subtitle;
}

std::string nudgeText(const CanonicalProfile& profile) {
    return profile.name + " is active" + separator + serverCount(profile.serverNames.size()) + " enabled";
}

CanonicalProfile duplicate(const CanonicalProfile& profile, const std::vector<CanonicalProfile>& profiles) {
    // Starts from a fresh profile and takes over chosen fields, so the original's id is not
    // carried along.
    CanonicalProfile copy;
    copy.name = AppStore::availableCopyName(profile.name, names(profiles));
    copy.summary = profile.summary;
    copy.serverNames = profile.serverNames;
    copy.isActive = false;
    return copy;
}

MatchLabel matchLabel(std::size_t candidateCount, std::size_t gapCount) {
    const auto candidates = std::to_string(candidateCount);
    // Gaps count only once something matches: 0 candidates with 2 gaps still read "no matches
    // yet". Then 3 and 0 give "3 servers match", and 1 and 2 give "1 match · 2 gaps".
    if (candidateCount == 0) return {"no matches yet", MatchTone::offline};
    if (gapCount == 0)
        return {candidates + (candidateCount == 1 ? " server matches" : " servers match"), MatchTone::healthy};
    return {candidates + " match" + separator + std::to_string(gapCount) + (gapCount == 1 ? " gap" : " gaps"),
            MatchTone::warning};
}

int templateColumns(double availableWidth) { return availableWidth >= 930 ? 4 : 2; }

std::set<std::string> initialMatcherSelection(const ProfileTemplateMatch& match) {
    std::set<std::string> selected;
    for (const auto& candidate : match.candidates) {
        // A candidate that a saved profile already lists starts unticked but can still be chosen,
        // as matcherDraft looks only at the selection.
        if (!candidate.alreadyInProfile) selected.insert(candidate.serverName);
    }
    return selected;
}

std::string selectionCountText(std::size_t count) { return serverCount(count) + " selected"; }

std::string candidateNote(const ProfileTemplateMatch::Candidate& candidate) {
    // The profile's name is dereferenced only in the branch where it is set.
    return candidate.alreadyInProfile ? "also in " + *candidate.alreadyInProfile : candidate.needLabel;
}

CanonicalProfile matcherDraft(const ProfileTemplateMatch& match, const std::set<std::string>& selected,
                              const std::vector<CanonicalProfile>& profiles) {
    CanonicalProfile draft;
    draft.name = AppStore::availableCopyName(match.profileTemplate.name, names(profiles));
    draft.summary = match.profileTemplate.summary;
    // Going through the candidates rather than the selection keeps their order and ignores
    // selected names that are no candidate of this match.
    for (const auto& candidate : match.candidates) {
        if (selected.contains(candidate.serverName))
            draft.serverNames.push_back(candidate.serverName);
    }
    draft.isActive = false;
    return draft;
}

} // namespace velmo::ProfilesContent
