#pragma once

#include "libraries/CanonicalProfile.h"
#include "libraries/ProfileTemplateMatcher.h"
#include "workspace/MCPServer.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmo::ProfilesContent {

// Managed servers that are switched on (discovered rows never count).
int enabledManagedServerCount(const std::vector<MCPServer>& servers);
// The profiles whose name, else summary, contains the search text as typed
// (letter case aside), in the store's order; all of them for an empty text.
std::vector<CanonicalProfile> filteredProfiles(const std::vector<CanonicalProfile>& profiles,
                                               const std::string& searchText);
// The first active profile in the store's order, search aside.
std::optional<CanonicalProfile> activeProfile(const std::vector<CanonicalProfile>& profiles);

// What the list region shows.
enum class ListState { list, empty, noResults };
ListState listState(std::size_t profileCount, std::size_t filteredCount);

// "3 servers · Daily work"; the summary as stored, blanks kept.
std::string rowSubtitle(const CanonicalProfile& profile);
// "Coding is active · 1 server enabled"
std::string nudgeText(const CanonicalProfile& profile);

// A copy of the profile under its first free copy name, inactive, with the
// same summary and servers, for saving.
CanonicalProfile duplicate(const CanonicalProfile& profile, const std::vector<CanonicalProfile>& profiles);

// How a template card sums up its match.
enum class MatchTone { offline, healthy, warning };
struct MatchLabel {
    std::string text;
    MatchTone tone;
    bool operator==(const MatchLabel&) const = default;
};
MatchLabel matchLabel(std::size_t candidateCount, std::size_t gapCount);
// Cards a row: four when the strip is at least 930 wide, else two.
int templateColumns(double availableWidth);

// The matcher's starting choice: every candidate no saved profile lists.
std::set<std::string> initialMatcherSelection(const ProfileTemplateMatch& match);
// "1 server selected", "3 servers selected"
std::string selectionCountText(std::size_t count);
// The candidate's trailing note: "also in <profile>" or its need.
std::string candidateNote(const ProfileTemplateMatch::Candidate& candidate);
// The profile the matcher creates: the template's summary and the chosen
// candidates in candidate order, under the template's first free copy name.
CanonicalProfile matcherDraft(const ProfileTemplateMatch& match, const std::set<std::string>& selected,
                              const std::vector<CanonicalProfile>& profiles);

} // namespace velmo::ProfilesContent
