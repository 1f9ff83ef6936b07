/*
 * Compares the managed tables before and after a sync by parsing both texts into name sets and
 * subtracting the second from the first.
 */
#include "workspace/CodexDroppedTables.h"

#include "workspace/CodexTOML.h"

#include <algorithm>
#include <iterator>

namespace velmo {

namespace {

std::set<std::string> serverNamesIn(std::string_view managedText) {
    const auto document = CodexTOML::parseIfValid(managedText);
    return document ? CodexTOML::serverNames(*document) : std::set<std::string>();
}

} // namespace

std::vector<std::string> codexDroppedServerNames(const CodexDeploymentPreview& preview) {
    const auto original = serverNamesIn(preview.originalManagedText);
    const auto proposed = serverNamesIn(preview.proposedManagedText);
    std::vector<std::string> dropped;
    // Both ranges must be sorted, which std::set guarantees: {a, b} against {b, c} leaves {a}.
    std::set_difference(original.begin(), original.end(), proposed.begin(), proposed.end(),
                        std::back_inserter(dropped));
    return dropped;
}

} // namespace velmo
