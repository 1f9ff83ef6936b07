#pragma once

#include "workspace/InventoryStates.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmo {

// The sync-state popover's texts and the rules of its two buttons.
struct DeploymentStateContent {
    struct Row {
        std::string title;
        std::string detail;
        std::string symbol;
        bool operator==(const Row&) const = default;
    };

    DeploymentStatus status = DeploymentStatus::deployed;
    std::int64_t serverCount = 0;
    std::int64_t backupCount = 0; // Codex's, which the restore button puts back
    bool busy = false;

    std::string statusSymbol() const;
    std::string statusText() const;
    std::vector<Row> rows() const;
    bool canRestoreLatest() const { return backupCount > 0 && !busy; }
    bool canReviewChanges() const { return serverCount > 0 && !busy; }
};

} // namespace velmo
