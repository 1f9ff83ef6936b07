/*
 * Finds this test's own entry in the process table and compares it with what system calls and
 * /proc report, then checks that absent processes give empty results rather than errors.
 */
#include "platform/ProcessTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace velmo {
namespace {

TEST(ProcessTableTest, ListsThisProcessAsTheKernelDescribesIt) {
    const auto processes = ProcessTable::list();
    const auto self = std::find_if(processes.begin(), processes.end(),
                                   [](const RunningProcess& process) { return process.processID == getpid(); });
    ASSERT_NE(self, processes.end());
    EXPECT_EQ(self->parentProcessID, getppid());
    EXPECT_EQ(self->user, getuid());
    EXPECT_EQ(self->executable, std::filesystem::read_symlink("/proc/self/exe"));
    EXPECT_FALSE(self->isZombie);
    EXPECT_GT(self->startTime, 0u);
    // The lookup by number must build the same entry as the listing, compared as a whole.
    EXPECT_EQ(ProcessTable::process(getpid()), *self);
}

TEST(ProcessTableTest, AProcessThatIsGoneHasNoEntry) {
    EXPECT_EQ(ProcessTable::process(0), std::nullopt);
    EXPECT_TRUE(ProcessTable::list("/nowhere").empty());
}

} // namespace
} // namespace velmo
