/*
 * Pins the instructions preview of a skill: the trimmed body, or the trimmed summary when the body
 * is only white space, cut at 4000 characters with a flag that tells whether anything was lost.
 */
#include "workspace/SkillDetail.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

SkillDetail detail(std::string body, std::string summary = "Summary")
{
    SkillDetail value;
    value.body = std::move(body);
    value.summary = std::move(summary);
    return value;
}

TEST(SkillDetailTests, previewShowsTheBodyOrElseTheSummary)
{
    EXPECT_EQ(detail("  \n# Steps\n1. Read\n ").instructionsPreview(),
              (SkillDetail::InstructionsPreview{"# Steps\n1. Read", false}));
    EXPECT_EQ(detail(" \n\t", "  Fills PDF forms. ").instructionsPreview(),
              (SkillDetail::InstructionsPreview{"Fills PDF forms.", false}));
}

TEST(SkillDetailTests, previewCutsAfterFourThousandCharacters)
{
    // The limit is inclusive: 4000 characters pass whole, and the 4001st is dropped and sets the
    // flag.
    EXPECT_EQ(detail(std::string(4000, 'a')).instructionsPreview(),
              (SkillDetail::InstructionsPreview{std::string(4000, 'a'), false}));
    EXPECT_EQ(detail(std::string(4001, 'a')).instructionsPreview(),
              (SkillDetail::InstructionsPreview{std::string(4000, 'a'), true}));
}

TEST(SkillDetailTests, previewCountsUserPerceivedCharacters)
{
    // "e" with a combining acute accent is one character of three bytes.
    std::string accented;
    // Gives 4000 characters in 12000 bytes and 8000 code points, so a limit counted in either of
    // those would cut this text too early.
    for (int index = 0; index < 4000; ++index)
        accented += "e\xCC\x81";
    EXPECT_EQ(detail(accented).instructionsPreview(), (SkillDetail::InstructionsPreview{accented, false}));
    const auto cut = detail(accented + "x").instructionsPreview();
    EXPECT_TRUE(cut.isTruncated);
    EXPECT_EQ(cut.text, accented);
}

} // namespace
} // namespace velmo
