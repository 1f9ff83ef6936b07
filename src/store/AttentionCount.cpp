/*
 * Any number of blocked clients makes one row, and so do audit findings: (3, 5, 2, 1) gives 1 + 1
 * + 2 + 1 = 5.
 */
#include "store/AttentionCount.h"

namespace velmo {

std::size_t attentionCount(std::size_t blockedClientCount, std::size_t auditFindingCount, std::size_t conflictCount,
                           std::size_t workspaceIssueCount)
{
    return (blockedClientCount > 0 ? 1 : 0) + (auditFindingCount > 0 ? 1 : 0) + conflictCount + workspaceIssueCount;
}

} // namespace velmo
