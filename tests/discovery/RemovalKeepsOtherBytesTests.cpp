// Removing a server from the other clients' files changes only the members
// that held its entry: every byte before, between and after them, comments
// and trailing commas included, is the user's and stays exactly as it was.

#include "FakeLinuxMachine.h"
#include "discovery/ServerRemovalCleanup.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using Result = ServerRemovalCleanup::Result;

// Comments are accepted but a trailing comma still throws, so a rewritten member must have lost
// the commas its first version had.
nlohmann::json relaxed(const std::string& text) {
    return nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
}

// A file made of the user's own text around the values of some members.
struct Layout {
    std::vector<std::string> fixed;   // the bytes that must survive, one more than the values
    std::vector<std::string> values;  // the member values as first written

    // Lays the pieces out in turn: fixed, value, fixed, value, fixed. There must be one more fixed
    // stretch than values, or the index runs past the end.
    std::string text() const {
        std::string joined = fixed.front();
        for (std::size_t index = 0; index < values.size(); ++index) joined += values[index] + fixed[index + 1];
        return joined;
    }

    // The values found in `rewritten` between the fixed stretches, or none when
    // a fixed stretch moved or changed.
    std::optional<std::vector<std::string>> valuesIn(const std::string& rewritten) const {
        // The outer stretches are tied to the two ends of the file, so a byte added before the
        // first or after the last is noticed.
        if (!rewritten.starts_with(fixed.front()) || !rewritten.ends_with(fixed.back())) return std::nullopt;
        std::vector<std::string> found;
        std::size_t at = fixed.front().size();
        for (std::size_t index = 1; index < fixed.size(); ++index) {
            const bool last = index + 1 == fixed.size();
            // The last stretch is measured from the end because its text may also occur inside a
            // value: a search for a closing "}" would stop at the first brace of that kind. The
            // middle stretches are searched for, so their text must not occur in the value before
            // them.
            const std::size_t next = last ? rewritten.size() - fixed.back().size() : rewritten.find(fixed[index], at);
            // The second check catches a text so short that its first and last stretches overlap,
            // which would make the length below wrap around.
            if (next == std::string::npos || next < at) return std::nullopt;
            found.push_back(rewritten.substr(at, next - at));
            at = next + fixed[index].size();
        }
        return found;
    }
};

// A fake machine with a workspace root inside its own home. The base is built first, so home is
// ready when root is worked out from it.
struct BytesMachine : testing::FakeLinuxMachine {
    fs::path root = home / ".corvane";

    // Owner-only permissions are set so that a test can tell whether the rewrite kept them.
    void writePrivate(const fs::path& file, const std::string& text) const {
        write(file, text);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    }

    Result remove(const std::string& name, const std::set<std::string>& preserving = {}) const {
        ServerRemovalCleanup cleanup;
        cleanup.rootURL = root;
        cleanup.home = home;
        // Sign-in removal is replaced by a call that does nothing, which limits these tests to the
        // files.
        cleanup.removeSignIn = [](const UUID&) {};
        return cleanup.removeEverywhere(name, UUID::generate(), preserving);
    }
};

TEST(RemovalKeepsOtherBytes, OnlyTheMembersThatHeldTheEntryChange) {
    struct Row {
        std::string description;
        // A function and not a path, because each row gets a fresh machine whose folders are not
        // known when the table is built.
        std::function<fs::path(const BytesMachine&)> file;
        std::string client;
        Layout layout;
        std::vector<nlohmann::json> expectedValues;
    };
    // Names match without regard to case, so "GitHub" and "github" both go, as does "GITHUB"
    // inside a project. A member that loses its last entry stays as an empty object. In the Claude
    // Code row the top-level servers and the projects are two separate values, and the text
    // between them must survive the rewrite.
    const std::vector<Row> rows = {
        {"Cursor: comments and trailing commas around the member; two keys differing in case",
         [](const BytesMachine& m) { return m.cursor(); }, "Cursor",
         {{"// Cursor's servers, kept by hand\n{\n  \"theme\": \"dark\", // mine\n  \"mcpServers\": ",
           ",\n  /* after */ \"fontSize\": 14,\n}\n"},
          {"{\"GitHub\": {\"command\": \"a\"}, \"github\": {\"command\": \"b\"}, \"keep\": {\"command\": \"k\",},}"}},
         {{{"keep", {{"command", "k"}}}}}},
        {"Claude Code: the top-level entry and two projects' entries in one rewrite",
         [](const BytesMachine& m) { return m.claudeCode(); }, "Claude Code",
         {{"{\n  \"numStartups\": 3,\n  \"mcpServers\": ", ",\n  \"tips\": [1, 2],\n  \"projects\": ",
           ",\n  \"userID\": \"u\"\n}\n"},
          {"{\"github\": {\"command\": \"x\"}}",
           "{\"/a\": {\"mcpServers\": {\"GITHUB\": {}}, \"history\": [\"x\"]}, \"/b\": {\"mcpServers\": {\"github\": {}, "
           "\"z\": {}}}, \"/c\": {\"mcpServers\": {}}}"}},
         {nlohmann::json::object(),
          {{"/a", {{"mcpServers", nlohmann::json::object()}, {"history", {"x"}}}},
           {"/b", {{"mcpServers", {{"z", nlohmann::json::object()}}}}},
           {"/c", {{"mcpServers", nlohmann::json::object()}}}}}},
        {"Visual Studio Code: the entry under \"servers\"; \"inputs\" untouched",
         [](const BytesMachine& m) { return m.visualStudioCode(); }, "Visual Studio Code",
         {{"{\n\t\"inputs\": [{\"id\": \"k\"}],\n\t\"servers\": ", "\n}"},
          {"{\n\t\t\"github\": {\"type\": \"http\", \"url\": \"https://api.githubcopilot.com/mcp/\"},\n\t\t\"o\": "
           "{\"command\": \"o\"}\n\t}"}},
         {{{"o", {{"command", "o"}}}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        BytesMachine machine;
        const fs::path file = row.file(machine);
        machine.writePrivate(file, row.layout.text());

        // Just the one client that had the entry is named, and the second list must be empty.
        EXPECT_EQ(machine.remove("github"), (Result{{row.client}, {}}));

        const std::string rewritten = testing::readFile(file);
        const auto values = row.layout.valuesIn(rewritten);
        ASSERT_TRUE(values) << "a byte outside the changed members moved:\n" << rewritten;
        ASSERT_EQ(values->size(), row.expectedValues.size());
        for (std::size_t index = 0; index < values->size(); ++index) {
            // Compared as parsed JSON, because spacing inside a changed member is free to differ;
            // only the text around it is held to the byte.
            EXPECT_EQ(relaxed((*values)[index]), row.expectedValues[index]) << (*values)[index];
        }
        // The file was written with owner-only access, and rewriting it must not open it to
        // others.
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write);
    }
}

// Both members can hold servers in this client's file. Putting all of "mcpServers" into the fixed
// text makes valuesIn return nothing if that member is written out again, even with equal content.
TEST(RemovalKeepsOtherBytes, AMemberWithoutTheEntryIsLeftAsWritten) {
    BytesMachine machine;
    // The entry is only under "servers"; "mcpServers" keeps its odd spacing.
    const Layout layout{{"{\"mcpServers\":   {  \"other\" :{\"command\":\"o\"}  } ,\n \"servers\": ", "}"},
                        {"{\"github\": {\"command\": \"g\"}}"}};
    machine.writePrivate(machine.devinDesktop(), layout.text());

    EXPECT_EQ(machine.remove("github"), (Result{{"Devin Desktop"}, {}}));
    const auto values = layout.valuesIn(testing::readFile(machine.devinDesktop()));
    ASSERT_TRUE(values);
    EXPECT_EQ(relaxed(values->at(0)), nlohmann::json::object());
}

} // namespace
} // namespace velmo
