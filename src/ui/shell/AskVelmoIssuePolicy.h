#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::AskVelmoIssuePolicy {

// The secret names servers or projects use that `contains` does not know
// (the keyring lacks them), each once, in the user's locale order ignoring
// case.
std::vector<std::string> referencedMissingNames(const std::vector<std::string>& serverNames,
                                                const std::vector<std::string>& projectNames,
                                                const std::function<bool(std::string_view)>& contains);

// Whether a missing key gets its own row for the query: always for a query
// with the word "fix", "missing" or "resolve"; else for a query of at
// least three characters found in the key's name (both in normal form).
bool showsIndividualIssue(std::string_view query, std::string_view identifier);

} // namespace velmo::AskVelmoIssuePolicy
