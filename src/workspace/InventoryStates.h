#pragma once

#include "workspace/RawValueEnum.h"

namespace velmo {

// Outcome of a server's last health check. Stored in the health snapshots as
// its raw value.
enum class HealthState { healthy, warning, offline, unchecked };

template <>
struct RawValueTable<HealthState> {
    static constexpr std::array entries{
        std::pair{HealthState::healthy, std::string_view{"Healthy"}},
        std::pair{HealthState::warning, std::string_view{"Needs attention"}},
        std::pair{HealthState::offline, std::string_view{"Offline"}},
        std::pair{HealthState::unchecked, std::string_view{"Not checked"}},
    };
};

// Step a running health check is in.
enum class ServerHealthCheckPhase { keychainAccess, connecting, listingTools };

template <>
struct RawValueTable<ServerHealthCheckPhase> {
    static constexpr std::array entries{
        std::pair{ServerHealthCheckPhase::keychainAccess, std::string_view{"Accessing Keychain"}},
        std::pair{ServerHealthCheckPhase::connecting, std::string_view{"Connecting"}},
        std::pair{ServerHealthCheckPhase::listingTools, std::string_view{"Listing tools"}},
    };
};

// Whether a client's configuration is connected to the workspace.
enum class ClientConnectionState { wired, notWired, notInstalled };

template <>
struct RawValueTable<ClientConnectionState> {
    static constexpr std::array entries{
        std::pair{ClientConnectionState::wired, std::string_view{"Wired"}},
        std::pair{ClientConnectionState::notWired, std::string_view{"Not wired"}},
        std::pair{ClientConnectionState::notInstalled, std::string_view{"Not found"}},
    };
};

// A client's file against the workspace: as last synchronised, changed from
// outside since, in need of a sync, or nothing to show.
enum class ClientSyncState { current, drifted, pending, unavailable };

template <>
struct RawValueTable<ClientSyncState> {
    static constexpr std::array entries{
        std::pair{ClientSyncState::current, std::string_view{"Up to date"}},
        std::pair{ClientSyncState::drifted, std::string_view{"Changes detected"}},
        std::pair{ClientSyncState::pending, std::string_view{"Needs sync"}},
        std::pair{ClientSyncState::unavailable, std::string_view{"Unavailable"}},
    };
};

// Workspace-wide state of the deployment to the clients.
enum class DeploymentStatus { deployed, pending, conflict };

template <>
struct RawValueTable<DeploymentStatus> {
    static constexpr std::array entries{
        std::pair{DeploymentStatus::deployed, std::string_view{"Synced"}},
        std::pair{DeploymentStatus::pending, std::string_view{"Pending changes"}},
        std::pair{DeploymentStatus::conflict, std::string_view{"Needs review"}},
    };
};

// The feeds of the activity page, in the order of allCases.
enum class WorkspaceActivityFeed { issues, configuration, routedCalls };

template <>
struct RawValueTable<WorkspaceActivityFeed> {
    static constexpr std::array entries{
        std::pair{WorkspaceActivityFeed::issues, std::string_view{"Issues"}},
        std::pair{WorkspaceActivityFeed::configuration, std::string_view{"Configuration"}},
        std::pair{WorkspaceActivityFeed::routedCalls, std::string_view{"Routed calls"}},
    };
};

} // namespace velmo
