/*
 * Pins the words, tones and rows the skill inspector's content functions return for plain values,
 * with no store or view behind them. The table tests name the current row with SCOPED_TRACE and
 * compare whole StateWord, InspectorRow or InstructionsPreview values, so a change in one member
 * fails that row. The tests share no state and can run in any order; listedPaths is the one
 * helper, building input for the file rows.
 */
#include "ui/skills/SkillInspectorContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace SkillInspectorContent;

TEST(SkillDeploymentState, SyncedBeatsPresentBeatsAbsent) {
    const struct {
        bool synced;
        bool present;
        StateWord state;
    } rows[] = {
        {true, true, {"Synced", Tone::healthy}},
        {false, true, {"Out of date", Tone::warning}},
        {false, false, {"Not synced", Tone::secondary}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.state.word));
        // The client's name is the same in each row, so only the two flags can decide the word and
        // its tone.
        EXPECT_EQ(deploymentState({.clientName = "Claude Code", .isSynced = row.synced, .isPresent = row.present}),
                  row.state);
    }
}

TEST(SkillCompatibilityBadge, EveryModeHasItsWordAndColour) {
    // The parentheses around each StateWord are needed: the preprocessor would otherwise take the
    // comma inside the braces as a separator between the macro's arguments.
    EXPECT_EQ(compatibilityBadge(SkillCompatibilityMode::native), (StateWord{"Native", Tone::healthy}));
    EXPECT_EQ(compatibilityBadge(SkillCompatibilityMode::converted), (StateWord{"Converted", Tone::warning}));
    EXPECT_EQ(compatibilityBadge(SkillCompatibilityMode::promptOnly), (StateWord{"Prompt-only", Tone::secondary}));
    EXPECT_EQ(compatibilityBadge(SkillCompatibilityMode::unsupported), (StateWord{"Unsupported", Tone::offline}));
}

// Numbers the paths from file-0 up to count - 1, so the test can rebuild each expected row from
// its index alone. A count of 0 gives an empty list.
std::vector<std::string> listedPaths(std::size_t count) {
    std::vector<std::string> paths;
    for (std::size_t index = 0; index < count; ++index) paths.push_back("file-" + std::to_string(index));
    return paths;
}

// The reader lists at most 24 paths and counts them all; the rows say how
// many more there are.
TEST(SkillFileRows, TwentyFourRowsThenOneRowForTheRest) {
    const struct {
        std::size_t listed;
        std::int64_t total;
        std::optional<std::string> more;
    } rows[] = {
        {0, 0, std::nullopt},
        {1, 1, std::nullopt},
        {24, 24, std::nullopt},
        {24, 25, "1 more file"},
        {24, 30, "6 more files"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.total);
        const auto shown = fileRows(listedPaths(row.listed), row.total);
        // Stops the test on a wrong size, because the loop below indexes into shown. With 24 paths
        // listed of 30, 25 rows are expected: 24 paths and one that reads "6 more files".
        ASSERT_EQ(shown.size(), row.listed + (row.more ? 1 : 0));
        for (std::size_t index = 0; index < row.listed; ++index)
            EXPECT_EQ(shown[index], (InspectorRow{"File", "file-" + std::to_string(index), true}));
        // The remainder is the total less the paths listed, 25 - 24 giving the singular "1 more
        // file". This row comes last and carries false where a path's row carries true.
        if (row.more) EXPECT_EQ(shown.back(), (InspectorRow{"More", *row.more, false}));
    }
}

// The first row holds 4006 characters before trimming and is still not truncated, so the
// surrounding whitespace has to go before the length is measured.
TEST(SkillInstructionsPreview, CutsAfterFourThousandCharactersAndFallsBackToTheSummary) {
    const struct {
        const char* name;
        std::string body;
        std::string summary;
        std::string text;
        bool truncated;
    } rows[] = {
        {"exactly 4000 after trimming", "\n  " + std::string(4000, 'a') + "  \n", "", std::string(4000, 'a'), false},
        {"4001", std::string(4001, 'b'), "", std::string(4000, 'b'), true},
        // Characters, not bytes: 4001 two-byte letters keep 4000 of them.
        {"4001 letters of two bytes", [] {
             // 4001 of these letters take 8002 bytes and the expected text below takes 8000. A cut
             // at byte 4000 would keep only 2000 letters and fail the row.
             std::string text;
             for (int i = 0; i < 4001; ++i) text += "\u00E9";
             return text;
         }(),
         "",
         [] {
             std::string text;
             for (int i = 0; i < 4000; ++i) text += "\u00E9";
             return text;
         }(),
         true},
        {"blank body: the summary", " \n\t", "  Reads PDFs. ", "Reads PDFs.", false},
        {"blank body and summary", "", " ", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SkillDetail detail;
        detail.body = row.body;
        detail.summary = row.summary;
        EXPECT_EQ(detail.instructionsPreview(), (SkillDetail::InstructionsPreview{row.text, row.truncated}));
    }
}

TEST(SkillInstallationDate, NoRecordReadsAsUnknown) {
    // Two values stand for no record, the smallest time point and a default-constructed one, and
    // both have to read as unknown.
    EXPECT_TRUE(isUnknownInstallationDate(Dates::TimePoint::min()));
    EXPECT_TRUE(isUnknownInstallationDate(Dates::TimePoint{}));
    EXPECT_FALSE(isUnknownInstallationDate(Dates::fromMillisecondsSince1970(1'766'000'000'000)));
}

TEST(SkillInstallSource, TheLinkElseTheBundledCatalog) {
    EXPECT_EQ(installSource("https://github.com/acme/skills/tree/main/pdf"),
              "https://github.com/acme/skills/tree/main/pdf");
    EXPECT_EQ(installSource(std::nullopt), "Bundled catalog");
}

} // namespace
} // namespace velmo
