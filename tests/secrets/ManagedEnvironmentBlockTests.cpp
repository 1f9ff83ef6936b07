/*
 * Pins down how the managed block of an env file is rendered, replaced and read back, using the
 * static functions of ProjectEnvironmentService on strings alone. The path /p/.env is passed only
 * to appear in error messages; the tests create no file. Rendering and replacing meet in the block
 * helper, which builds the expected text, while the last tests cover the rules for names and
 * assignment lines that decide which of the user's lines are removed.
 */
#include "secrets/ProjectEnvironmentError.h"
#include "secrets/ProjectEnvironmentService.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using Service = ProjectEnvironmentService;

// Spelled out here instead of taken from the service: these markers are what finds the block again
// in files already written, so changing them has to fail a test.
const std::string header = "# BEGIN VELMO MANAGED API KEYS\n# Managed by Velmo. Edit values in Velmo, not here.\n";
const std::string footer = "# END VELMO MANAGED API KEYS\n";

// Each line passed in must bring its own line feed, or the end marker would land on the same line.
std::string block(const std::string& lines) { return header + lines + footer; }

TEST(ManagedEnvironmentBlockTests, RendersSortedLinesBetweenTheMarkers) {
    // No values give an empty string and not a bare pair of markers; replacingManagedBlock takes
    // that as the request to remove the block.
    EXPECT_EQ(Service::managedBlock({}), "");
    EXPECT_EQ(Service::managedBlock({{"OPENAI_API_KEY", "sk-abc123"}, {"NOTE", "two words"}}),
              block("NOTE=\"two words\"\nOPENAI_API_KEY=sk-abc123\n"));
    // The order ignores case. By code point, beta would come last, after Gamma.
    EXPECT_EQ(Service::managedBlock({{"beta", "1"}, {"ALPHA", "2"}, {"Gamma", "3"}}),
              block("ALPHA=2\nbeta=1\nGamma=3\n"));
}

TEST(ManagedEnvironmentBlockTests, QuotesAndEscapesValuesOutsideTheBareSet) {
    // Letters, digits and _./:@+-= stay bare, and so does an empty value. The other characters
    // tried here bring double quotes, within which quotes, backslashes, line feeds, carriage
    // returns and tabs are escaped. The URL is quoted because of its ? and &, and the bytes of the
    // é pass through unescaped.
    const struct {
        const char* value;
        const char* rendered;
    } cases[] = {
        {"AZaz09_./:@+-=", "AZaz09_./:@+-="},
        {"", ""},
        {"has space", "\"has space\""},
        {"a#b", "\"a#b\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"line\nbreak\r\ttab", "\"line\\nbreak\\r\\ttab\""},
        {"https://x.test/p?a=1&b=2", "\"https://x.test/p?a=1&b=2\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(Service::managedBlock({{"K", row.value}}), block("K=" + std::string(row.rendered) + "\n"));
    }
}

TEST(ManagedEnvironmentBlockTests, ReplacesTheBlockAndKeepsTheUsersLines) {
    const std::string openAI = block("OPENAI_API_KEY=new\n");
    // The new block takes the old one's place, or goes to the end after a blank line if there was
    // none. Assignments of the names it defines are removed outside it, so no name is set twice:
    // OPENAI_API_KEY=a, KEEP=1, block, OPENAI_API_KEY=b, TAIL=2 becomes KEEP=1, new block, TAIL=2.
    // Comments stay, older TIDEPOST markers count as markers, and kept CR LF lines keep their
    // endings.
    const struct {
        const char* description;
        std::string text;
        std::string newBlock;
        std::string expected;
    } cases[] = {
        {"empty block, no block in the file", "A=1\n", "", "A=1\n"},
        {"empty block removes the old one and its line feed", "A=1\n" + block("X=1\n") + "B=2\n", "", "A=1\nB=2\n"},
        {"line without final line feed", "A=1", openAI, "A=1\n\n" + openAI},
        {"empty file", "", openAI, openAI},
        {"only the assignment the block defines", "OPENAI_API_KEY=old\n", openAI, openAI},
        {"export form removed, comment kept",
         "export OPENAI_API_KEY=old\n# OPENAI_API_KEY=commented\nOTHER=1\n", openAI,
         "# OPENAI_API_KEY=commented\nOTHER=1\n\n" + openAI},
        {"block in the middle, assignments removed on both sides",
         "OPENAI_API_KEY=a\nKEEP=1\n" + block("OLD=1\n") + "OPENAI_API_KEY=b\nTAIL=2\n", openAI,
         "KEEP=1\n" + openAI + "TAIL=2\n"},
        {"legacy begin with current end", "A=1\n# BEGIN TIDEPOST MANAGED API KEYS\nOLD=1\n" + footer, openAI,
         "A=1\n" + openAI},
        {"legacy markers on both sides",
         "# BEGIN TIDEPOST MANAGED API KEYS\nOLD=1\n# END TIDEPOST MANAGED API KEYS\nZ=1\n", openAI, openAI + "Z=1\n"},
        {"CR LF lines are recognised", "OPENAI_API_KEY=old\r\nKEEP=1\r\n", openAI, "KEEP=1\r\n\n" + openAI},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(Service::replacingManagedBlock(row.text, row.newBlock, "/p/.env"), row.expected);
    }
}

TEST(ManagedEnvironmentBlockTests, BrokenBlockIsNeverRewritten) {
    // An end without a begin, a begin without an end, the two in reverse order, and an older begin
    // on its own. In none of them is it clear which lines belong to the block, so replacing could
    // delete the user's own.
    const std::string cases[] = {
        "# END VELMO MANAGED API KEYS\n",
        "# BEGIN VELMO MANAGED API KEYS\nA=1\n",
        "# END VELMO MANAGED API KEYS\n# BEGIN VELMO MANAGED API KEYS\n",
        "# BEGIN TIDEPOST MANAGED API KEYS\n",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        // Operation 0 reads the names and operation 1 replaces the block; both must refuse the
        // text with the same error.
        for (int operation = 0; operation < 2; ++operation) {
            try {
                if (operation == 0)
                    Service::managedEnvironmentNames(text, "/p/.env");
                else
                    Service::replacingManagedBlock(text, block("A=1\n"), "/p/.env");
                ADD_FAILURE() << "a broken block was accepted";
            } catch (const ProjectEnvironmentError& error) {
                EXPECT_EQ(error.kind(), ProjectEnvironmentError::Kind::malformedManagedBlock);
                EXPECT_STREQ(error.what(), "The Velmo managed block in /p/.env is missing a start or end marker.");
            }
        }
    }
}

TEST(ManagedEnvironmentBlockTests, ReadsTheValidNamesOfTheBlock) {
    EXPECT_TRUE(Service::managedEnvironmentNames("A=1\n", "/p/.env").empty());
    // OUTSIDE lies before the block. Inside it, the comment, the names with a space, 1X and the
    // line without an equals sign are skipped. Beta loses its indentation, but "SPACED " with a
    // space before the equals sign is not accepted.
    const std::string text = "OUTSIDE=1\n" + header + "zeta=1\n# COMMENTED=1\nBAD NAME=1\nSPACED =1\n1X=2\nALPHA=\"a b\"\n" +
                             "NOEQUALS\nzeta=2\n  Beta=3  \n" + footer;
    // Sorted without regard to case, and zeta appears twice because duplicates are kept.
    EXPECT_EQ(Service::managedEnvironmentNames(text, "/p/.env"),
              (std::vector<std::string>{"ALPHA", "Beta", "zeta", "zeta"}));
}

TEST(ManagedEnvironmentBlockTests, ValidNamesFollowTheLetterRule) {
    // A name starts with a letter or an underscore, and letters are not limited to ASCII: C3 84 is
    // Ä. A lone FF byte is not valid UTF-8 and is refused.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"_", true},          {"_123", true},       {"OPENAI_API_KEY", true}, {"lower_case", true},
        {"\xC3\x84RGER", true}, {"", false},        {"1ABC", false},          {"WITH-HYPHEN", false},
        {"WITH SPACE", false}, {"DOLLAR$", false},  {"\xFF", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Service::isValidEnvironmentName(row.name), row.valid);
    }
}

TEST(ManagedEnvironmentBlockTests, RecognisesAssignmentLines) {
    // The word export is dropped only when white space follows it, so exporter=1 and export=1 name
    // themselves. Unlike in the block's own name list, spaces before the equals sign are tolerated
    // here: "  B = 2" gives B.
    const struct {
        const char* line;
        std::optional<std::string> name;
    } cases[] = {
        {"FOO=1", "FOO"},           {"export FOO=1", "FOO"},   {"export\tFOO=1", "FOO"},
        {"exporter=1", "exporter"}, {"export=1", "export"},    {"  B = 2", "B"},
        {"# A=1", std::nullopt},    {"A", std::nullopt},       {"", std::nullopt},
        {"1A=2", std::nullopt},     {"A B=1", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(Service::environmentAssignmentName(row.line), row.name);
    }
}

TEST(ManagedEnvironmentBlockTests, RemovingAssignmentsKeepsEverythingElse) {
    const std::string text = "A=1\n\n# A=comment\nB=2\nexport A=3\n";
    EXPECT_EQ(Service::removingAssignments({}, text), text);
    // Both the plain and the export form go, each with its line feed, while the blank line and the
    // commented assignment stay.
    EXPECT_EQ(Service::removingAssignments({"A"}, text), "\n# A=comment\nB=2\n");
    EXPECT_EQ(Service::removingAssignments({"a"}, text), text) << "names match exactly";
}

} // namespace
} // namespace velmo
