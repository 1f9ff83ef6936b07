/*
 * Checks the text functions of SkillSyncService that take a SKILL.md apart and put it back
 * together, and then readSkillMetadata on real files. Most tests walk a table of literal cases,
 * and SCOPED_TRACE names the row that failed. parseSkillDocument yields the raw block, the body
 * and the decoded keys, and renderNormalizedSkillDocument takes that result together with a name
 * and a summary. Parsing is lenient and returns a document even for a broken block, while
 * readSkillMetadata throws for such a block.
 */
#include "libraries/SkillSyncError.h"
#include "libraries/SkillSyncService.h"
#include "platform/UUID.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {
using testing::TemporaryDirectory;

// The raw block, the body and the decoded keys are compared separately because a block can be
// present and still be unusable. A missing raw value means no block was recognised, an empty
// string means the block was there but empty, and undecodable YAML leaves the raw text in place
// with no keys.
TEST(SkillDocument, SplitsFrontMatterFromBody) {
    struct Case {
        const char* description;
        std::string text;
        std::optional<std::string> raw;
        std::string body;
        std::map<std::string, std::string> frontmatter;
    };
    // The raw text stops before the line feed that precedes the closing marker, and CRLF has
    // become LF in the body, so "Body\r\n" is expected as "Body\n". Values are flattened to text:
    // `yes` turns into "true", a key without a value into "", and `[pdf, forms]` into two "- "
    // lines without a final line feed. A numeric key or a list at the top yields no keys at all.
    const Case cases[] = {
        {"empty text", "", std::nullopt, "", {}},
        {"no block", "# Title\nText\n", std::nullopt, "# Title\nText\n", {}},
        {"unclosed block stays body", "---\nname: x\n", std::nullopt, "---\nname: x\n", {}},
        {"indented marker is no marker", " ---\nname: x\n---\n", std::nullopt, " ---\nname: x\n---\n", {}},
        {"CRLF like LF", "---\r\nname: Pdf\r\n---\r\nBody\r\n", "name: Pdf", "Body\n", {{"name", "Pdf"}}},
        {"closing line last", "---\nname: a\n---", "name: a", "", {{"name", "a"}}},
        {"empty block", "---\n---\nBody", "", "Body", {}},
        {"invalid YAML keeps the raw block", "---\nname: [x\n---\nB", "name: [x", "B", {}},
        {"list at the top", "---\n- a\n---\n", "- a", "", {}},
        {"numeric key", "---\n1: a\n---\n", "1: a", "", {}},
        {"typed values become text", "---\nversion: 2\nbeta: yes\nempty:\n---\n", "version: 2\nbeta: yes\nempty:", "",
         {{"version", "2"}, {"beta", "true"}, {"empty", ""}}},
        {"a list value as its block text", "---\ntags: [pdf, forms]\n---\n", "tags: [pdf, forms]", "",
         {{"tags", "- pdf\n- forms"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        SkillDocument document = SkillSyncService::parseSkillDocument(c.text);
        EXPECT_EQ(document.rawFrontmatter, c.raw);
        EXPECT_EQ(document.body, c.body);
        EXPECT_EQ(document.frontmatter, c.frontmatter);
    }
}

TEST(SkillDocument, OrdersNameAndDescriptionFirst) {
    // The input order is zeta, description, alpha, name. The two leading keys are moved to the
    // front and the rest are sorted by name, so the order in the file has no influence.
    auto document = SkillSyncService::parseSkillDocument("---\nzeta: 1\ndescription: d\nalpha: 2\nname: n\n---\n");
    EXPECT_EQ(document.orderedKeys, (std::vector<std::string>{"name", "description", "alpha", "zeta"}));
}

TEST(SkillDocument, NormalisesTheDescription) {
    struct Case { const char* description; std::optional<std::string> given; std::string body; std::string expected; };
    // The given text wins when trimming leaves something and it is not a bare YAML block indicator
    // such as ">-". Otherwise the first body line that still has text after its markup is removed
    // is used: for a rule, a fence and then `code` in backticks, the first two leave nothing and
    // the third gives "code". When no line qualifies, a fixed sentence with the source's name
    // stands in.
    const Case cases[] = {
        {"given wins, trimmed", std::string("  Fill forms. \n"), "# Other", "Fill forms."},
        {"blank falls back to the body", std::string("   "), "\n\n# Form Filler\nText", "Form Filler"},
        {"block indicator falls back", std::string(">-"), "- item one\n", "item one"},
        {"bold line", std::nullopt, "**Bold words**", "Bold words"},
        {"rules and fences are skipped", std::nullopt, "---\n```\n`code`\n", "code"},
        {"unicode line separator", std::nullopt, "\xE2\x80\xA8  second", "second"},
        {"markup only", std::nullopt, "# \n---\n***", "Imported from Claude Code. Use when this workflow is relevant."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(SkillSyncService::normalizedDescription(c.given, c.body, "Claude Code"), c.expected);
    }
}

TEST(SkillDocument, NamesAndSafeFileNames) {
    struct Case { std::string input; std::string slug; std::string safe; };
    const std::string hundred(100, 'a');
    // The slug is lower-cased, joins runs of other characters into one hyphen and loses hyphens at
    // both ends; the file name keeps case, underscores and outer hyphens. "My Skill!" thus gives
    // "my-skill" but "My-Skill-". Accented Latin letters survive in the slug, while a name of Han
    // characters leaves nothing and takes the fallback. Literals are split before an "e" because a
    // hex escape would otherwise swallow that letter as another digit.
    const Case cases[] = {
        {"My Skill!", "my-skill", "My-Skill-"},
        {"--A__B--", "a-b", "--A__B--"},
        {"Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9" "e 2", "cr\xC3\xA8me-br\xC3\xBBl\xC3\xA9" "e-2", "Cr\xC3\xA8me-Br\xC3\xBBl\xC3\xA9" "e-2"},
        {"\xE6\xBC\xA2\xE5\xAD\x97", "imported-skill", "\xE6\xBC\xA2\xE5\xAD\x97"},
        {"a/b c", "a-b-c", "a-b-c"},
        {hundred, std::string(64, 'a'), hundred},
        {"Claude Code", "claude-code", "Claude-Code"},
        {"OpenAI Codex", "openai-codex", "OpenAI-Codex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(SkillSyncService::normalizedSkillName(c.input), c.slug);
        EXPECT_EQ(SkillSyncService::safeFileName(c.input), c.safe);
    }
    // Empty input has a fixed fallback as a slug, but as a file name it becomes a UUID, so the
    // test can only check that the result parses as one.
    EXPECT_EQ(SkillSyncService::normalizedSkillName(""), "imported-skill");
    EXPECT_TRUE(UUID::parse(SkillSyncService::safeFileName("")));
    // A cut at 64 that ends on a hyphen loses it.
    EXPECT_EQ(SkillSyncService::normalizedSkillName(std::string(63, 'a') + " b"), std::string(63, 'a'));
}

TEST(SkillDocument, RendersTheNormalisedCopy) {
    struct Case { const char* description; std::string text; std::string name; std::string summary; std::string expected; };
    // When name and description already match, the block is returned as it stood, comments
    // included, apart from line ends. Any difference rebuilds it: the two leading keys are written
    // in double quotes and the others are emitted from the decoded YAML in sorted order, which
    // loses "# note". `'42'` keeps its quotes, since without them it would read back as a number.
    // A tab passes through the quoting unescaped.
    const Case cases[] = {
        {"unchanged block comes back as it stood",
         "---\r\n# keep me\r\nname: pdf\r\ndescription: Read PDFs\r\nzeta: 1\r\n---", "pdf", "Read PDFs",
         "---\n# keep me\nname: pdf\ndescription: Read PDFs\nzeta: 1\n---\n"},
        {"the example: name rewritten, other keys emitted",
         "---\nname: Form Filler\nlicense: MIT\n---\n# Form Filler\nFill forms.\n", "form-filler", "Form Filler",
         "---\nname: \"form-filler\"\ndescription: \"Form Filler\"\nlicense: MIT\n---\n# Form Filler\nFill forms.\n"},
        {"changed description drops comments and sorts keys",
         "---\nname: pdf\n# note\nzeta: z\ntags: [a, b]\nalpha: '42'\ndescription: old\n---\nB", "pdf", "new",
         "---\nname: \"pdf\"\ndescription: \"new\"\nalpha: '42'\ntags:\n- a\n- b\nzeta: z\n---\nB"},
        {"no front matter gains two lines", "Just text\n", "just", "Just text",
         "---\nname: \"just\"\ndescription: \"Just text\"\n---\nJust text\n"},
        {"an unusable block is dropped", "---\n- a\n---\nBody", "x", "y",
         "---\nname: \"x\"\ndescription: \"y\"\n---\nBody"},
        {"quotes, backslashes and line feeds escaped", "B", "a\"b", "c\\d\ne\tf",
         "---\nname: \"a\\\"b\"\ndescription: \"c\\\\d\\ne\tf\"\n---\nB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        auto document = SkillSyncService::parseSkillDocument(c.text);
        EXPECT_EQ(SkillSyncService::renderNormalizedSkillDocument(document, c.name, c.summary), c.expected);
    }
}

TEST(SkillDocument, ReadsMetadataAndRefusesBadFrontMatter) {
    TemporaryDirectory home;
    SkillSyncService service(home / ".corvane", home.path());
    auto folder = home / ".claude/skills/Form Filler";
    testing::writeFile(folder / "SKILL.md", "---\nlicense: MIT\n---\n# Form Filler\nFill forms.\n");
    // There is no name key, so the name is derived from the folder name, and the summary from the
    // heading in the body. The source path is shortened by writing the home directory as "~".
    DiscoveredSkill skill = service.readSkillMetadata(folder, "Claude Code");
    EXPECT_EQ(skill.name, "form-filler");
    EXPECT_EQ(skill.summary, "Form Filler");
    EXPECT_EQ(skill.sourcePath, "~/.claude/skills/Form Filler");
    EXPECT_EQ(skill.sourceClient, "Claude Code");

    // A name key without a value does not fall back to the folder name. It reads as empty text,
    // which the slug function turns into its own fallback.
    testing::writeFile(folder / "SKILL.md", "---\nname:\n---\nBody");
    EXPECT_EQ(service.readSkillMetadata(folder, "Claude Code").name, "imported-skill");

    // Each text opens with a proper marker line but gives no usable mapping: unclosed, empty, a
    // list, a numeric key, broken YAML. parseSkillDocument returns a document for these, so the
    // refusal belongs to readSkillMetadata.
    for (const char* bad : {"---\nname: x\n", "---\n---\nBody", "---\n- a\n---\n", "---\n1: a\n---\n", "---\nname: [\n---\n"}) {
        SCOPED_TRACE(bad);
        testing::writeFile(folder / "SKILL.md", bad);
        try {
            service.readSkillMetadata(folder, "Claude Code");
            // ADD_FAILURE lets the loop go on to the remaining texts, where FAIL would leave the
            // test.
            ADD_FAILURE() << "accepted";
        } catch (const SkillSyncError& error) {
            EXPECT_EQ(error.kind(), SkillSyncError::Kind::invalidFrontmatter);
            EXPECT_STREQ(error.what(), "The skill has invalid YAML frontmatter. Correct it before importing.");
        }
    }
    EXPECT_THROW(service.readSkillMetadata(home / "missing", "Claude Code"), UserFacingError);
}

} // namespace
} // namespace velmo
