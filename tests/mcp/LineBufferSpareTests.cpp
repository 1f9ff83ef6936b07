/*
 * Checks that a large line buffer is reused, not allocated again, once the last slice into it is
 * gone.
 */
#include "mcp/LineBufferSpare.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace velmo {
namespace {

TEST(LineBufferSpare, ABufferComesBackOnceItsLastSliceIsGone) {
    LineBufferSpare spare;
    EXPECT_TRUE(spare.take().empty());
    std::string line(200'000, 'x');
    // The shorter size must not stick: the buffer has to come back with at least 200,000 bytes, at
    // the same address.
    line.resize(150'000); // the room after the line is kept too
    const char* memory = line.data();
    std::optional<TextSlice> whole = spare.slice(std::move(line));
    std::optional<TextSlice> part = whole->part(10, 20);
    whole.reset();
    EXPECT_TRUE(spare.take().empty()) << "a part still holds it";
    std::thread([&] { part.reset(); }).join(); // from any thread
    const std::string back = spare.take();
    EXPECT_EQ(back.data(), memory);
    EXPECT_GE(back.size(), 200'000u);
    EXPECT_TRUE(spare.take().empty()) << "one buffer, taken once";
}

TEST(LineBufferSpare, ABufferPastTheBoundIsNotKept) {
    LineBufferSpare spare;
    // One byte over the limit still gives a full slice, but its buffer is not kept.
    std::optional<TextSlice> slice = spare.slice(std::string(LineBufferSpare::maximumBytes + 1, 'x'));
    EXPECT_EQ(slice->size(), LineBufferSpare::maximumBytes + 1);
    slice.reset();
    EXPECT_TRUE(spare.take().empty());
}

} // namespace
} // namespace velmo
