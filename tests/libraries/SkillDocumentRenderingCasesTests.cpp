// Which of the three renderings of a library copy's SKILL.md applies, byte
// for byte, in the cases between the obvious ones: a block left with no
// other keys, a block lacking a description, nested values, characters
// outside ASCII, and line ends other than a plain line feed.

#include "libraries/SkillSyncError.h"
#include "libraries/SkillSyncService.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

// Parsing and rendering run as one chain here, so an expected text can break through a change in
// either. The CRLF that ends a body line, for instance, is already a line feed when the renderer
// receives it, while a lone carriage return passes through both steps.
TEST(SkillDocumentRenderingCases, ByteForByte) {
    struct Row {
        std::string description;
        std::string text;
        std::string name;
        std::string summary;
        std::string expected;
    };
    // A block survives untouched only if both keys exist and their text equals what was asked for.
    // `name: 123` equals "123", so that block keeps its unquoted numbers and its comment; `name:
    // pdf` alone is rebuilt even though the name matches. In a rebuilt block the accented letter
    // of `author` comes out as \xE8 inside double quotes, but the name and description keep their
    // UTF-8 bytes.
    const std::vector<Row> rows = {
        {"a new description and no other key: nothing is emitted between", "---\nname: pdf\ndescription: old\n---\nB",
         "pdf", "new", "---\nname: \"pdf\"\ndescription: \"new\"\n---\nB"},
        {"the same name but no description key is not unchanged", "---\nname: pdf\n---\nB", "pdf", "B",
         "---\nname: \"pdf\"\ndescription: \"B\"\n---\nB"},
        {"values that are not text compare by their text", "---\nname: 123\ndescription: 4.5\n# kept\n---\nB", "123",
         "4.5", "---\nname: 123\ndescription: 4.5\n# kept\n---\nB"},
        {"nested mappings come out with sorted keys",
         "---\nname: pdf\nmeta: {b: 1, a: [x, y]}\n---\nB", "pdf", "d",
         "---\nname: \"pdf\"\ndescription: \"d\"\nmeta:\n  a:\n  - x\n  - y\n  b: 1\n---\nB"},
        {"other keys keep non-ASCII text escaped, as the emitter writes it",
         "---\nname: x\nauthor: Cr\xC3\xA8me\n---\nB", "y", "z",
         "---\nname: \"y\"\ndescription: \"z\"\nauthor: \"Cr\\xE8me\"\n---\nB"},
        {"the quoted name and description keep non-ASCII text as it is", "B", "cr\xC3\xA8me",
         "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e",
         "---\nname: \"cr\xC3\xA8me\"\ndescription: \"Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e\"\n---\nB"},
        {"invalid YAML in the block: the block is dropped", "---\nname: [x\n---\nBody", "n", "d",
         "---\nname: \"n\"\ndescription: \"d\"\n---\nBody"},
        {"a lone carriage return stays in the body and in a quoted value", "---\nname: a\n---\nline\rmore\r\n", "a",
         "x\ry", "---\nname: \"a\"\ndescription: \"x\ry\"\n---\nline\rmore\n"},
        {"an indented marker is body, so the whole text follows the new block", " ---\nname: a\n---\n", "a", "b",
         "---\nname: \"a\"\ndescription: \"b\"\n---\n ---\nname: a\n---\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        const SkillDocument document = SkillSyncService::parseSkillDocument(row.text);
        EXPECT_EQ(SkillSyncService::renderNormalizedSkillDocument(document, row.name, row.summary), row.expected);
    }
}

// The name column is also the verdict: a value means the text is accepted under that name, and
// none means readSkillMetadata has to throw.
TEST(SkillDocumentRenderingCases, WhichTextsAreValidatedAsFrontMatter) {
    testing::TemporaryDirectory home;
    const SkillSyncService service(home / ".corvane", home.path());
    const auto folder = home / "skills/Plain Folder";
    struct Row {
        std::string description;
        std::string text;
        std::optional<std::string> name;  // none: refused as invalid front matter
    };
    // A block opens only with a line that is exactly "---" and has a line end. "--- " with a
    // trailing space and a bare "---" at the end of the text are therefore plain body, and the
    // name comes from "Plain Folder". "---\r\n" does open a block, which is why the empty and the
    // unclosed CRLF texts are refused.
    const std::vector<Row> rows = {
        {"an empty block written with CRLF", "---\r\n---\r\nBody", std::nullopt},
        {"an unclosed block written with CRLF", "---\r\nname: x\r\n", std::nullopt},
        {"a marker with a trailing space is no block", "--- \nname: x\n---\n", "plain-folder"},
        {"a marker alone at the end is no block", "---", "plain-folder"},
        {"a CRLF block", "---\r\nname: Real\r\n---\r\nBody", "real"},
        {"a scalar name that is not text", "---\nname: 42\n---\n", "42"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        testing::writeFile(folder / "SKILL.md", row.text);
        // Both wrong outcomes fail the row. An accepted text that should be refused compares a
        // name with none, and an unexpected refusal reaches the handler, where the expected name
        // is not none and the error text is printed.
        try {
            const DiscoveredSkill skill = service.readSkillMetadata(folder, "Claude Code");
            EXPECT_EQ(std::optional(skill.name), row.name);
        } catch (const SkillSyncError& error) {
            EXPECT_EQ(row.name, std::nullopt) << error.what();
            EXPECT_STREQ(error.what(), "The skill has invalid YAML frontmatter. Correct it before importing.");
        }
    }
}

} // namespace
} // namespace velmo
