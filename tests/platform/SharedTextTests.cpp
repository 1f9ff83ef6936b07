#include "platform/SharedText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmo {
namespace {

// A preview's file text goes to the diff's worker as a copy of the
// SharedText: the copy must hold the same bytes, not new ones, and keep
// them after the preview that made it is gone.
TEST(SharedTextTest, ACopySharesTheBytesAndKeepsThemAfterTheOriginalIsGone) {
    std::optional<SharedText> original = SharedText(std::string(1 << 20, 'x'));
    const SharedText copy = *original;
    EXPECT_EQ(copy.str().data(), original->str().data());
    original.reset();
    EXPECT_EQ(copy.size(), std::size_t{1} << 20);
    EXPECT_EQ(copy.str().back(), 'x');
}

TEST(SharedTextTest, TextsCompareByTheirBytes) {
    const SharedText text("a\nb\n");
    EXPECT_EQ(text, SharedText(std::string("a\nb\n")));
    EXPECT_EQ(text, std::string("a\nb\n"));
    EXPECT_EQ(text, "a\nb\n");
    EXPECT_FALSE(text == SharedText("a\nx\n"));
    EXPECT_TRUE(SharedText().empty());
    EXPECT_EQ(SharedText(), "");
    EXPECT_EQ(SharedText(), SharedText(std::string()));
}

} // namespace
} // namespace velmo
