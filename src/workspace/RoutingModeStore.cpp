/*
 * Keeps a routing mode per client in one JSON object and picks the servers a client receives by
 * that mode. Nothing is cached: modes reads the file on each call, and setMode loads the modes,
 * changes one client and writes the whole object back. A client without an entry counts as direct,
 * which is also the result when the file is missing or unusable.
 */
#include "workspace/RoutingModeStore.h"

#include "platform/FileIO.h"
#include "platform/JSONDepth.h"
#include "platform/JSONText.h"
#include "platform/Paths.h"
#include "workspace/RouterEntry.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace velmo {

RoutingModeStore::RoutingModeStore(std::optional<std::filesystem::path> rootURL)
    : root_(rootURL ? std::move(*rootURL) : Paths::defaultWorkspaceRoot()) {}

std::filesystem::path RoutingModeStore::fileURL() const {
    return root_ / "routing.json";
}

std::map<std::string, ClientRoutingMode> RoutingModeStore::modes() const {
    std::map<std::string, ClientRoutingMode> modes;
    try {
        std::optional<std::string> bytes = FileIO::readIfExists(fileURL());
        if (!bytes)
            return modes;
        nlohmann::json document = JSONDepth::parseBounded(*bytes);
        if (!document.is_object())
            return modes;
        // One value that is not text makes the whole file unusable.
        if (std::any_of(document.begin(), document.end(), [](const nlohmann::json& value) { return !value.is_string(); }))
            return modes;
        for (const auto& [client, value] : document.items()) {
            // A text that names no known mode skips this client only, unlike a non-text value,
            // which rejects the whole file above.
            if (std::optional<ClientRoutingMode> mode = clientRoutingMode(value.get_ref<const std::string&>()))
                modes.emplace(client, *mode);
        }
    } catch (const std::exception&) {
        // Entries may already have been added when something throws; clearing them keeps the
        // result from being a partial map.
        modes.clear();
    }
    return modes;
}

void RoutingModeStore::setMode(ClientRoutingMode mode, const std::string& clientName) const {
    nlohmann::json document = nlohmann::json::object();
    // The object is rebuilt from the modes that were understood, so entries that modes() skipped
    // are not carried into the new file.
    for (const auto& [client, known] : modes())
        document[client] = rawValue(known);
    switch (mode) {
    case ClientRoutingMode::direct:
        // Removing the entry is enough, since a missing one means direct; erasing an absent name
        // does nothing.
        document.erase(clientName);
        break;
    case ClientRoutingMode::routed:
        document[clientName] = rawValue(ClientRoutingMode::routed);
        break;
    }
    // The folder must exist before the write, as the first saved mode may come before anything
    // else has created it.
    FileIO::createDirectories(root_);
    FileIO::writeAtomically(fileURL(), JSONText::compact(document));
}

std::vector<CanonicalMCPServer> RoutingModeStore::deploymentServers(const std::string& clientName,
                                                                    const std::vector<CanonicalMCPServer>& all) const {
    std::map<std::string, ClientRoutingMode> known = modes();
    auto entry = known.find(clientName);
    ClientRoutingMode mode = entry == known.end() ? ClientRoutingMode::direct : entry->second;

    std::vector<CanonicalMCPServer> chosen;
    switch (mode) {
    case ClientRoutingMode::routed:
        std::copy_if(all.begin(), all.end(), std::back_inserter(chosen),
                     [](const CanonicalMCPServer& server) { return isRouterEntry(server.arguments); });
        // A routed client with no router entry to use gets the full list instead of none. For
        // servers {a, router}, routed gives {router} and direct gives {a}; for {a} alone, both
        // give {a}.
        if (chosen.empty())
            return all;
        break;
    case ClientRoutingMode::direct:
        std::copy_if(all.begin(), all.end(), std::back_inserter(chosen),
                     [](const CanonicalMCPServer& server) { return !isRouterEntry(server.arguments); });
        break;
    }
    return chosen;
}

} // namespace velmo
