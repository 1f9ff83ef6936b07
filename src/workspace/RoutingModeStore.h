#pragma once

#include "workspace/CanonicalMCPServer.h"
#include "workspace/ClientRoutingMode.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// The routing mode of each client, kept in <root>/routing.json as one
// compact object from client name to "routed" (direct clients have no
// member). A plain value: every call reads the file afresh.
class RoutingModeStore {
public:
    // No root: the default workspace root, ~/.corvane.
    explicit RoutingModeStore(std::optional<std::filesystem::path> rootURL = std::nullopt);

    const std::filesystem::path& rootURL() const { return root_; }
    std::filesystem::path fileURL() const;

    // A missing, unreadable or undecodable file gives no modes; members with
    // an unknown value are left out. Never throws.
    std::map<std::string, ClientRoutingMode> modes() const;

    // Routed adds the client's member, direct removes it; the file is
    // rewritten whole and atomically, 0600. Throws the write's error.
    void setMode(ClientRoutingMode mode, const std::string& clientName) const;

    // What the client's configuration receives, in the given order: routed,
    // the router entries (all servers when there is none); direct, every
    // server that is not a router entry. Never throws.
    std::vector<CanonicalMCPServer> deploymentServers(const std::string& clientName,
                                                      const std::vector<CanonicalMCPServer>& all) const;

private:
    std::filesystem::path root_;
};

} // namespace velmo
