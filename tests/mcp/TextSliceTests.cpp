/*
 * Checks that parts of a text stay readable after the whole is destroyed.
 */
#include "mcp/TextSlice.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(TextSlice, PartsShareTheTextAndOutliveTheWhole) {
    std::optional<TextSlice> whole = TextSlice(std::string("{\"id\":1,\"result\":{\"a\":[1,2]}}"));
    const TextSlice result = whole->part(17, 11);
    const TextSlice inner = result.part(5, 5);
    whole.reset();
    EXPECT_EQ(result.view(), "{\"a\":[1,2]}");
    EXPECT_EQ(inner.view(), "[1,2]");
    // Only one of the 11 bytes lies at or after offset 10, so the length is cut to 1.
    EXPECT_EQ(result.part(10, 100).view(), "}");
    EXPECT_TRUE(result.part(100, 1).empty());
    EXPECT_TRUE(TextSlice().empty());
}

} // namespace
} // namespace velmo
