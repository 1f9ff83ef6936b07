/*
 * Checks on real kernel pipes that PipeCapacity enlarges a pipe's buffer to fit a message, and
 * that it reports 0 for a descriptor that is not a pipe. The fixture opens a new pair of
 * descriptors for each test, so growth in one test cannot reach another.
 */
#include "mcp/PipeCapacity.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace velmo {
namespace {

class PipeCapacityOfAPipe : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::pipe2(fds_, O_CLOEXEC), 0); }
    void TearDown() override {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    int fds_[2]{-1, -1};
};

TEST_F(PipeCapacityOfAPipe, GrowsInPowersOfTwoUpToItsBoundAndNeverShrinks) {
    PipeCapacity capacity(fds_[1]);
    const std::size_t created = capacity.bytes();
    ASSERT_GT(created, 0u);
    struct Step {
        const char* description;
        std::size_t messageBytes;
        std::size_t expected; // 0: as created
    };
    // The steps share one pipe, so their order matters. With 65536 bytes at creation, 65537
    // doubles it to 131072, and 10 leaves it there.
    const Step steps[] = {
        {"a message it holds", created, 0},
        {"one byte more", created + 1, 2 * created},
        {"a smaller one after it", 10, 2 * created},
        {"far past the bound", 64 * PipeCapacity::maximumBytes, PipeCapacity::maximumBytes},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.description);
        capacity.makeRoomFor(step.messageBytes);
        const std::size_t expected = step.expected == 0 ? created : step.expected;
        EXPECT_EQ(capacity.bytes(), expected);
        // Asks the kernel through the read end, since both ends share one buffer.
        EXPECT_EQ(static_cast<std::size_t>(::fcntl(fds_[0], F_GETPIPE_SZ)), expected);
    }
}

TEST(PipeCapacity, WhatIsNotAPipeIsLeftAlone) {
    const int file = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    PipeCapacity capacity(file);
    capacity.makeRoomFor(1 << 20);
    EXPECT_EQ(capacity.bytes(), 0u);
    ::close(file);
}

} // namespace
} // namespace velmo
