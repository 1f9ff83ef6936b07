#pragma once

#include <cstddef>

namespace velmo {

// What needs the user, counted once for every surface that shows the count
// beside the overview's queue (the queue's heading, the toolbar's review
// pill): one row for the blocked client folders, one for the audit's
// findings, one per configuration conflict and one per workspace issue.
std::size_t attentionCount(std::size_t blockedClientCount, std::size_t auditFindingCount, std::size_t conflictCount,
                           std::size_t workspaceIssueCount);

} // namespace velmo
