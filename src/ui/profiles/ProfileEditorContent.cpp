/*
 * These stateless functions carry an edit from stored data to a profile ready to save:
 * startingValues fills a Draft, nameError checks its name and draftProfile turns it into a
 * CanonicalProfile. The caller passes the current profiles and servers each time. Which servers
 * can be chosen is decided in managedServers alone, so counts, "Select All" and saved names agree.
 */
#include "ui/profiles/ProfileEditorContent.h"

#include "platform/Text.h"
#include "store/RouterEntry.h"

#include <algorithm>

namespace velmo::ProfileEditorContent {

std::vector<MCPServer> managedServers(const std::vector<MCPServer>& servers) {
    std::vector<MCPServer> managed;
    // The router's own entry is no server to choose: activation keeps it on.
    std::copy_if(servers.begin(), servers.end(), std::back_inserter(managed),
                 [](const MCPServer& server) { return !server.isDiscovered && !isRouterEntry(server); });
    return managed;
}

std::optional<std::string> nameError(const std::string& name, const std::vector<CanonicalProfile>& profiles,
                                     const std::optional<CanonicalProfile>& editing) {
    const auto trimmed = Text::trimmed(name);
    if (trimmed.empty()) return "Name is required.";
    // Both sides are lowered, so " work " clashes with a stored "Work".
    const auto lowered = Text::lowercased(trimmed);
    for (const auto& profile : profiles) {
        // Matched by id, so an edited profile may keep its own name.
        const bool isEdited = editing && editing->id == profile.id;
        if (!isEdited && Text::lowercased(profile.name) == lowered)
            return "A profile named \u201C" + trimmed + "\u201D already exists.";
    }
    return std::nullopt;
}

Draft startingValues(const std::optional<CanonicalProfile>& editing, const std::optional<CanonicalProfile>& draftTemplate,
                     const std::vector<MCPServer>& servers) {
    // Stored server names are taken over unfiltered. Those no longer managed stay in the set, but
    // draftProfile leaves them out, so saving an edit drops them.
    const auto& source = editing ? editing : draftTemplate;
    if (source)
        return {source->name, source->summary, {source->serverNames.begin(), source->serverNames.end()}};
    Draft draft;
    for (const auto& server : managedServers(servers)) {
        if (server.isActive) draft.selectedServers.insert(server.name);
    }
    return draft;
}

CanonicalProfile draftProfile(const Draft& draft, const std::optional<CanonicalProfile>& editing,
                              const std::vector<MCPServer>& servers) {
    CanonicalProfile profile;
    if (editing) {
        profile.id = editing->id;
        profile.isActive = editing->isActive;
    }
    profile.name = Text::trimmed(draft.name);
    profile.summary = Text::trimmed(draft.summary);
    // Walking the servers rather than the set keeps the store's order; the set would give its own
    // sorted order.
    for (const auto& server : managedServers(servers)) {
        if (draft.selectedServers.contains(server.name)) profile.serverNames.push_back(server.name);
    }
    return profile;
}

std::size_t selectedCount(const Draft& draft, const std::vector<MCPServer>& servers) {
    // The set's size would not do: with a, b and a removed server in it, and a, b, c managed, the
    // count is 2.
    const std::vector<MCPServer> managed = managedServers(servers);
    return static_cast<std::size_t>(std::count_if(managed.begin(), managed.end(), [&draft](const MCPServer& server) {
        return draft.selectedServers.contains(server.name);
    }));
}

std::string serversHeader(std::size_t selectedCount, std::size_t managedCount) {
    return "Available MCP Servers (" + std::to_string(selectedCount) + " of " + std::to_string(managedCount) +
           " selected)";
}

// Without managed servers this is 0 == 0, hence true.
bool selectsNone(std::size_t selectedCount, std::size_t managedCount) { return selectedCount == managedCount; }

std::set<std::string> allManagedNames(const std::vector<MCPServer>& servers) {
    std::set<std::string> names;
    for (const auto& server : managedServers(servers)) names.insert(server.name);
    return names;
}

} // namespace velmo::ProfileEditorContent
