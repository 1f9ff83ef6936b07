/*
 * Pins the digest of the server section in a client's configuration file, for TOML and for JSON.
 * Text goes through entriesFromTOML or entriesFromJSON into an EntryMap from server name to
 * normalised text, and digest hashes that map with SHA-256. The tests check the maps, the exact
 * bytes that are hashed and, through expectDigests, which edits move the digest and which leave
 * it. The last tests start from files, where the extension chooses the reader and unusable content
 * gives no entries.
 */
#include "adapters/ManagedSectionDigest.h"

#include "platform/Digest.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

using ManagedSectionDigest::EntryMap;
using namespace std::string_literals;

// The digest of a map without entries. A missing file and a file without servers both give it, so
// the digest alone cannot tell them apart.
const std::string emptyDigest = Digest::sha256Hex("");

const std::string filesTOML = R"([mcp_servers.files]
command = 'npx' # runs the package
args = ['-y', 'x']

[mcp_servers.files.env]
ROOT = '/tmp'
)";

TEST(ManagedSectionDigestTest, WorkedTOMLExampleGivesTheSortedKeyLines) {
    const EntryMap entries = ManagedSectionDigest::entriesFromTOML(filesTOML);
    // The comment and the spaces around the equals signs are gone, but the quotes stay as part of
    // the value. ROOT takes the prefix "env." from its table, and the lines are sorted, so args
    // precedes command despite the file's order.
    const std::string text = "args=['-y', 'x']\ncommand='npx'\nenv.ROOT='/tmp'";
    EXPECT_EQ(entries, (EntryMap{{"files", text}}));
    // The s suffix keeps the full length; as a plain C string the literal would end at the NUL
    // between name and text.
    EXPECT_EQ(ManagedSectionDigest::digest(entries), Digest::sha256Hex("files\0"s + text));
}

TEST(ManagedSectionDigestTest, WorkedJSONExampleGivesCompactSortedJSONInAnArray) {
    const std::string json = R"({
  "mcpServers": {
    "files": {"command": "npx", "env": {"ROOT": "\/tmp"}, "args": ["-y", "x"]}
  }
})";
    const EntryMap entries = ManagedSectionDigest::entriesFromJSON(json);
    // Members are sorted, spaces dropped, and the escaped slash in "\/tmp" becomes a plain one.
    // The array around the value also gives a bare value a text of the same form, as in "[3]"
    // further down.
    const std::string text = R"([{"args":["-y","x"],"command":"npx","env":{"ROOT":"/tmp"}}])";
    EXPECT_EQ(entries, (EntryMap{{"files", text}}));
    EXPECT_EQ(ManagedSectionDigest::digest(entries), Digest::sha256Hex("files\0"s + text));
}

TEST(ManagedSectionDigestTest, DigestInputSeparatesPairsInNameOrder) {
    const EntryMap entries{{"b", "two"}, {"a", "one"}};
    // The bytes are name, NUL, text, with 0x01 between pairs and nothing after the last. The
    // literal is split after \x01 because a hex escape takes in all hex digits that follow and
    // would swallow the b.
    EXPECT_EQ(ManagedSectionDigest::digest(entries), Digest::sha256Hex("a\0one\x01" "b\0two"s));
    EXPECT_EQ(ManagedSectionDigest::digest(EntryMap{}), emptyDigest);
}

struct VariantCase {
    const char* description;
    std::string text;
};

// Variants are compared with the original, not with one another. The reader comes in as a function
// pointer, so one helper serves both formats.
void expectDigests(const std::string& original, const std::vector<VariantCase>& variants,
                   bool same, EntryMap (*entries)(std::string_view)) {
    const std::string expected = ManagedSectionDigest::digest(entries(original));
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.description);
        const std::string actual = ManagedSectionDigest::digest(entries(variant.text));
        if (same)
            EXPECT_EQ(actual, expected);
        else
            EXPECT_NE(actual, expected);
    }
}

// web must stay the last table and the text must end in a line break: a test below appends a line
// and relies on it becoming a key of web.
const std::string twoServersTOML = R"(model = "o3"

[mcp_servers.files]
command = "npx"
args = ["-y", "x"]

[mcp_servers.files.env]
ROOT = "/tmp"

[mcp_servers.web]
url = "https://example.com/mcp"
)";

TEST(ManagedSectionDigestTest, TOMLLayoutAndOutsideChangesLeaveTheDigest) {
    // The last two variants widen what counts as layout. A lone carriage return, U+2028, U+2029,
    // U+0085, vertical tab and form feed end a line just as \n does, and spaces such as U+00A0,
    // U+3000 and U+2003 are trimmed around keys and values. Without this a header after U+2028
    // would be read as part of the args line.
    expectDigests(twoServersTOML,
                  {
                      {"keys reordered", R"(model = "o3"
[mcp_servers.files]
args = ["-y", "x"]
command = "npx"
[mcp_servers.files.env]
ROOT = "/tmp"
[mcp_servers.web]
url = "https://example.com/mcp"
)"},
                      {"tables reordered, spacing and comments", R"(# my servers
model = "o3"
[mcp_servers.web]
url="https://example.com/mcp"   # the remote one

[mcp_servers.files.env]
	ROOT   =   "/tmp"
[mcp_servers.files]


command =	"npx"
args = ["-y", "x"] # flags
)"},
                      {"settings outside the servers changed", R"(model = "gpt-5"
[profiles.fast]
command = "other"
[mcp_servers.files]
command = "npx"
args = ["-y", "x"]
[mcp_servers.files.env]
ROOT = "/tmp"
[mcp_servers.web]
url = "https://example.com/mcp"
)"},
                      {"carriage returns and Unicode line breaks",
                       "[mcp_servers.files]\r\ncommand = \"npx\"\r\nargs = [\"-y\", \"x\"]\u2028"
                       "[mcp_servers.files.env]\u2029ROOT = \"/tmp\"\u0085\v\f"
                       "[mcp_servers.web]\rurl = \"https://example.com/mcp\"\r\n"},
                      {"no-break and ideographic spaces around keys",
                       "[mcp_servers.files]\n\u00A0command\u3000= \"npx\"\nargs = [\"-y\", \"x\"]\n"
                       "[mcp_servers.files.env]\nROOT = \"/tmp\"\u2003\n"
                       "[mcp_servers.web]\nurl = \"https://example.com/mcp\"\n"},
                  },
                  true, ManagedSectionDigest::entriesFromTOML);
}

TEST(ManagedSectionDigestTest, TOMLChangesInsideTheServersMoveTheDigest) {
    // Values are compared as written, so ["-y","x"] and ["-y", "x"] give different digests
    // although they mean the same in TOML. An empty table counts too: it adds the name "new" with
    // an empty text.
    expectDigests(twoServersTOML,
                  {
                      {"a value changed", R"([mcp_servers.files]
command = "npx"
args = ["-y", "y"]
[mcp_servers.files.env]
ROOT = "/tmp"
[mcp_servers.web]
url = "https://example.com/mcp"
)"},
                      {"a key added", twoServersTOML + "enabled = false\n"},
                      {"an empty server table added", twoServersTOML + "[mcp_servers.new]\n"},
                      {"inner spacing of a value changed", R"([mcp_servers.files]
command = "npx"
args = ["-y","x"]
[mcp_servers.files.env]
ROOT = "/tmp"
[mcp_servers.web]
url = "https://example.com/mcp"
)"},
                  },
                  false, ManagedSectionDigest::entriesFromTOML);
}

struct EntriesCase {
    const char* description;
    std::string text;
    EntryMap expected;
};

TEST(ManagedSectionDigestTest, TOMLLineRules) {
    // The reader goes line by line and does not parse TOML values. In the row with a multi-line
    // array, "args = [" is kept as "args=[", the "-y" line has no equals sign and is dropped, and
    // the "--opt=1" line is split at its sign like any key; it sorts first because a quotation
    // mark comes before letters. In the row on ending headers, [mcp_servers], a header with a
    // leading space and a double-bracket header each close the table, so x, y and z belong to no
    // server.
    const std::vector<EntriesCase> cases = {
        {"a number sign inside double quotes is part of the value",
         "[mcp_servers.a]\nurl = \"https://x/#frag\" # note\n", {{"a", "url=\"https://x/#frag\""}}},
        {"a number sign inside single quotes ends the line",
         "[mcp_servers.a]\nurl = 'https://x/#frag'\n", {{"a", "url='https://x/"}}},
        {"an escaped quotation mark does not close the string",
         "[mcp_servers.a]\nk = \"say \\\"#1\\\"\" # c\n", {{"a", "k=\"say \\\"#1\\\"\""}}},
        {"key lines outside server tables are ignored",
         "command = \"top\"\n[profiles.x]\ncommand = \"p\"\n[mcp_servers.a]\nk = 1\n",
         {{"a", "k=1"}}},
        {"a quoted header path holding a full stop names one server",
         "[mcp_servers.\"a.b\"]\nk = 1\n", {{"a.b", "k=1"}}},
        {"a dotted header names a server and a key prefix",
         "[mcp_servers.a.b]\nk = 1\n[mcp_servers.a..c]\nm = 2\n", {{"a", "b.k=1\nc.m=2"}}},
        {"headers that end the current server",
         "[mcp_servers.a]\nk = 1\n[mcp_servers]\nx = 1\n[mcp_servers.a]\n[ mcp_servers.a]\ny = 2\n"
         "[mcp_servers.a]\n[[mcp_servers.a]]\nz = 3\n",
         {{"a", "k=1"}}},
        {"a table without keys has the empty text", "[mcp_servers.empty]\n", {{"empty", ""}}},
        {"repeated keys and repeated tables collect every line",
         "[mcp_servers.a]\nk = 2\nk = 1\n[mcp_servers.b]\n[mcp_servers.a]\nj = 0\n",
         {{"a", "j=0\nk=1\nk=2"}, {"b", ""}}},
        {"continuation lines count only when they hold an equals sign",
         "[mcp_servers.a]\nargs = [\n  \"-y\",\n  \"--opt=1\",\n]\n",
         {{"a", "\"--opt=1\",\nargs=["}}},
        {"no server tables at all", "model = \"o3\"\n", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // The maps are compared instead of their digests, so a failure shows the text that
        // differs.
        EXPECT_EQ(ManagedSectionDigest::entriesFromTOML(row.text), row.expected);
    }
}

const std::string claudeJSON = R"({
  "theme": "dark",
  "mcpServers": {
    "files": {"command": "npx", "args": ["-y", "x"]},
    "web": {"url": "https://example.com/mcp"}
  }
})";

TEST(ManagedSectionDigestTest, JSONLayoutCommentsAndOrderLeaveTheDigest) {
    // Comments and trailing commas are accepted, and the theme beside the servers may change
    // freely, since nothing outside the server members is hashed.
    expectDigests(claudeJSON,
                  {
                      {"members reordered and reindented",
                       R"({"mcpServers":{"web":{"url":"https:\/\/example.com\/mcp"},)"
                       R"("files":{"args":["-y","x"],"command":"npx"}},"theme":"dark"})"},
                      {"comments and trailing commas", R"({
  // the servers Velmo manages
  "mcpServers": {
    "files": {"command": "npx", "args": ["-y", "x",],}, /* local */
    "web": {"url": "https://example.com/mcp"},
  },
  "theme": "light",
})"},
                  },
                  true, ManagedSectionDigest::entriesFromJSON);
    // The same original, now with edits that must be noticed: a new name in the map, and a changed
    // value under an old one.
    expectDigests(claudeJSON,
                  {
                      {"a server added",
                       R"({"mcpServers":{"files":{"command":"npx","args":["-y","x"]},)"
                       R"("web":{"url":"https://example.com/mcp"},"extra":{"command":"uvx"}}})"},
                      {"an argument changed",
                       R"({"mcpServers":{"files":{"command":"npx","args":["-y","z"]},)"
                       R"("web":{"url":"https://example.com/mcp"}}})"},
                  },
                  false, ManagedSectionDigest::entriesFromJSON);
}

TEST(ManagedSectionDigestTest, JSONMemberRules) {
    // Both members are read and merged: a takes its value from servers, while b comes from
    // mcpServers alone. A member that is no object is skipped without losing the other, and text
    // that does not parse gives an empty map rather than an exception.
    const std::vector<EntriesCase> cases = {
        {"a name in both members takes its servers value",
         R"({"servers": {"a": {"v": 2}}, "mcpServers": {"a": {"v": 1}, "b": 3}})",
         {{"a", R"([{"v":2}])"}, {"b", "[3]"}}},
        {"a servers member that is an array is passed over",
         R"({"mcpServers": [{"a": 1}], "servers": {"b": "text"}})", {{"b", R"(["text"])"}}},
        {"a top level that is an array", R"([{"mcpServers": {"a": {}}}])", {}},
        {"text that does not parse", R"({"mcpServers": {"a": )", {}},
        {"non-ASCII names and values are kept as UTF-8",
         "{\"mcpServers\": {\"caf\u00E9\": {\"d\": \"\u00FCber\"}}}",
         {{"caf\u00E9", "[{\"d\":\"\u00FCber\"}]"}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(ManagedSectionDigest::entriesFromJSON(row.text), row.expected);
    }
}

class ManagedSectionDigestFileTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory folder;
};

TEST_F(ManagedSectionDigestFileTest, ReadsByExtension) {
    // The upper-case extension must still choose the TOML reader, and the file without an
    // extension below is read as JSON.
    testing::writeFile(folder / "config.TOML", filesTOML);
    testing::writeFile(folder / "mcp", claudeJSON);
    EXPECT_EQ(ManagedSectionDigest::digest(folder / "config.TOML"),
              ManagedSectionDigest::digest(ManagedSectionDigest::entriesFromTOML(filesTOML)));
    EXPECT_EQ(ManagedSectionDigest::digest(folder / "mcp"),
              ManagedSectionDigest::digest(ManagedSectionDigest::entriesFromJSON(claudeJSON)));
}

TEST_F(ManagedSectionDigestFileTest, UnreadableFilesHaveNoEntries) {
    testing::writeFile(folder / "no-servers.json", R"({"theme": "dark"})");
    // \xE9 alone is Latin-1 and not valid UTF-8, so the file has no entries although its structure
    // is otherwise sound.
    testing::writeFile(folder / "latin1.json", "{\"mcpServers\": {\"caf\xE9\": {}}}");
    // The name ends in .json, so the extension gives no warning that there is no text to read.
    std::filesystem::create_directories(folder / "folder.json");
    const std::vector<std::pair<const char*, std::filesystem::path>> cases = {
        {"missing", folder / "missing.json"},
        {"no managed section", folder / "no-servers.json"},
        {"not UTF-8", folder / "latin1.json"},
        {"a folder", folder / "folder.json"},
    };
    for (const auto& [description, location] : cases) {
        SCOPED_TRACE(description);
        // No case may throw: an exception would end the test, while an empty map leads on to the
        // digest of no entries.
        EXPECT_EQ(ManagedSectionDigest::entries(location), EntryMap{});
        EXPECT_EQ(ManagedSectionDigest::digest(location), emptyDigest);
    }
}

} // namespace
} // namespace velmo
