/*
 * Decides which missing secret names are reported and when one of them is worth a row of its own.
 * One function merges the names in use and keeps those the caller's lookup does not know; the
 * other matches a query against a single name.
 */
#include "ui/shell/AskVelmoIssuePolicy.h"

#include "platform/Text.h"
#include "ui/shell/VelmoResult.h"

#include <algorithm>
#include <set>

namespace velmo::AskVelmoIssuePolicy {

std::vector<std::string> referencedMissingNames(const std::vector<std::string>& serverNames,
                                                const std::vector<std::string>& projectNames,
                                                const std::function<bool(std::string_view)>& contains) {
    // The set drops duplicates and puts the names in byte order. The stable sort below keeps that
    // order for names that compare equal: "TOKEN" stays ahead of "token".
    std::set<std::string> referenced(serverNames.begin(), serverNames.end());
    referenced.insert(projectNames.begin(), projectNames.end());
    std::vector<std::string> missing;
    std::copy_if(referenced.begin(), referenced.end(), std::back_inserter(missing),
                 [&](const std::string& name) { return !contains(name); });
    std::stable_sort(missing.begin(), missing.end(), [](const std::string& a, const std::string& b) {
        return Text::localizedCaseInsensitiveCompare(a, b) < 0;
    });
    return missing;
}

bool showsIndividualIssue(std::string_view query, std::string_view identifier) {
    const std::string normalQuery = VelmoResult::normalForm(query);
    if (normalQuery.empty()) return false;
    // Whole words count here: "fix" matches, while "prefix" goes on to the search in the name.
    for (const std::string& word : Text::splitDroppingEmpty(normalQuery, ' '))
        if (word == "fix" || word == "missing" || word == "resolve") return true;
    // Characters, not bytes: "é" is one.
    if (Text::characterCount(normalQuery) < 3) return false;
    return VelmoResult::normalForm(identifier).find(normalQuery) != std::string::npos;
}

} // namespace velmo::AskVelmoIssuePolicy
