#pragma once

#include "platform/Dates.h"
#include "platform/UUID.h"
#include "workspace/InventoryStates.h"
#include "workspace/MCPTool.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// One server as the screens show it, rebuilt from the workspace and the last
// discovery on every refresh; never stored. The id is the canonical server's
// id, or a fresh one per discovery run for a server found only in a client.
//
// Why a checked server is unhealthy (its failure kind) is worked out by the
// MCP runtime's failure classifier, which this layer does not link; callers
// that need it pass it in (see WorkspaceIssueBuilder).
class MCPServer {
public:
    explicit MCPServer(UUID id = UUID::generate()) : id_(id) {}

    const UUID& id() const { return id_; }

    // The command and its arguments joined by single blanks, or the URL of
    // a server without a command.
    static std::string displayCommand(const std::string& command,
                                      const std::vector<std::string>& arguments,
                                      const std::optional<std::string>& url);

    std::string name{};
    std::string category{};
    std::string summary{};
    std::string command{};  // as shown: see displayCommand
    bool isActive = true;
    HealthState health = HealthState::unchecked;
    std::int64_t assignedClients = 0;
    std::string transport{};
    std::string workingDirectory = "Inherited";
    std::vector<std::string> sourceClients{};
    std::vector<std::string> sourcePaths{};
    std::vector<std::string> secretNames{};
    bool isDiscovered = false;
    bool isGlobalNPMInstallation = false;
    std::vector<MCPTool> tools{};
    std::optional<Dates::TimePoint> lastCheckedAt{};
    std::optional<std::int64_t> startupMilliseconds{};
    std::optional<std::string> healthDetail{};

    // One line on what the server is for: a known family by name, else its
    // own summary, else a sentence made from its name.
    std::string purposeDescription() const;

    bool operator==(const MCPServer&) const = default;

private:
    UUID id_;
};

} // namespace velmo
