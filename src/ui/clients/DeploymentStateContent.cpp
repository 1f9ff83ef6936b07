#include "ui/clients/DeploymentStateContent.h"

#include "workspace/RawValueEnum.h"

namespace velmo {

std::string DeploymentStateContent::statusSymbol() const {
    switch (status) {
    case DeploymentStatus::deployed: return "checkmark.circle.fill";
    case DeploymentStatus::pending: return "circle.dotted";
    case DeploymentStatus::conflict: return "exclamationmark.triangle.fill";
    }
    return "checkmark.circle.fill";
}

std::string DeploymentStateContent::statusText() const { return std::string(rawValue(status)); }

namespace {

std::string counted(std::int64_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

} // namespace

// One server reads "1 server", not "1 servers".
std::vector<DeploymentStateContent::Row> DeploymentStateContent::rows() const {
    return {{"Local workspace", counted(serverCount, "server"), "internaldrive.fill"},
            {"Codex config", status == DeploymentStatus::deployed ? "Synced" : "Review needed",
             "chevron.left.forwardslash.chevron.right"},
            {"Snapshots", counted(restorePointCount, "restore point"), "arrow.counterclockwise"}};
}

} // namespace velmo
