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

// The counted details stay plural for 1 and 0: "1 servers", "0 restore
// points". The snapshots are the Codex restore points that "Restore Latest"
// puts back, so the row and the button agree.
std::vector<DeploymentStateContent::Row> DeploymentStateContent::rows() const {
    return {{"Local workspace", std::to_string(serverCount) + " servers", "internaldrive.fill"},
            {"Codex config", status == DeploymentStatus::deployed ? "Synced" : "Review needed",
             "chevron.left.forwardslash.chevron.right"},
            {"Snapshots", std::to_string(backupCount) + " restore points", "arrow.counterclockwise"}};
}

} // namespace velmo
