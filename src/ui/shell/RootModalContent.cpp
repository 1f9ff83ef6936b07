/*
 * Picks which modal shows and builds the removal dialogs' texts, from plain values and without
 * state. Modals are known by their index in the requested list, so callers must keep that order
 * the same between calls.
 */
#include "ui/shell/RootModalContent.h"

#include "platform/Text.h"

#include <algorithm>

namespace velmo::RootModalContent {

using Text::counted;

std::optional<std::size_t> modalToShow(std::optional<std::size_t> shown, const std::vector<bool>& requested) {
    // With requests {true, false, true} and 2 shown, 2 stays; with none shown, 0 is chosen. An
    // index past the end counts as no longer asked for.
    if (shown && *shown < requested.size() && requested[*shown]) return shown;
    for (std::size_t index = 0; index < requested.size(); ++index)
        if (requested[index]) return index;
    return std::nullopt;
}

std::optional<std::size_t> modalOver(std::optional<std::size_t> shown, const std::vector<bool>& requested,
                                     const std::vector<std::size_t>& hosts, const std::vector<std::size_t>& guests) {
    if (!shown || std::find(hosts.begin(), hosts.end(), *shown) == hosts.end()) return std::nullopt;
    // The order of guests decides here, not that of requested; an index out of range is skipped.
    for (const std::size_t guest : guests)
        if (guest < requested.size() && requested[guest]) return guest;
    return std::nullopt;
}

std::string serverRemovalTitle(std::string_view serverName) {
    return "Remove \u201C" + std::string(serverName) + "\u201D?";
}

std::string serverRemovalMessage(const std::vector<std::string>& sourceClients) {
    if (sourceClients.empty()) return "This deletes the canonical definition from the local workspace.";
    std::string names;
    // The separator goes before each name but the first, so two clients read "A, B".
    for (const std::string& client : sourceClients) names += (names.empty() ? "" : ", ") + client;
    return "Used by " + names + ". This deletes the canonical definition; client configurations keep " +
           "their current entry until you sync them again.";
}

std::string secretRemovalMessage(std::size_t serverCount, std::size_t projectCount) {
    // A count of nought is still spelled out when the other is not, so only two noughts take the
    // plain question.
    if (serverCount == 0 && projectCount == 0)
        return "No server or project uses this key. Remove it and its stored value from Velmo?";
    return "This key is used by " + counted(serverCount, "server", "servers") + " and " +
           counted(projectCount, "project", "projects") +
           ". Removing it may prevent those workflows from launching.";
}

} // namespace velmo::RootModalContent
