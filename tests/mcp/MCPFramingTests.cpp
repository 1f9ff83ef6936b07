/*
 * Checks the small pieces that MCP sessions are built on: comparing request ids, choosing a
 * protocol version, wording errors and finding the descendants of a process. Most tests walk a
 * table of inputs and expected results without starting anything. The last one forks a real child
 * and grandchild and uses a pipe to learn when both exist, then looks them up in the live process
 * table.
 */
#include "mcp/MCPProcessTree.h"
#include "mcp/MCPProtocolVersion.h"
#include "mcp/MCPRequestID.h"
#include "mcp/MCPSessionError.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace velmo {
namespace {

using nlohmann::json;

TEST(MCPRequestID, CanonicalForms) {
    struct Row {
        const char* description;
        json id;
        // Empty for values that cannot serve as an id, which is different from an empty text.
        std::optional<std::string> expected;
    };
    // Number 7, text "7" and 7.0 all become "7", so an id still matches when a server sends it
    // back in another form. The large unsigned value is 2^64 - 1; read as a signed number it would
    // come out as -1.
    const std::vector<Row> rows{
        {"number", 7, "7"},
        {"text stays as it is", "7", "7"},
        {"text that is no number", "abc-1", "abc-1"},
        {"negative number", -3, "-3"},
        {"whole floating-point number", 7.0, "7"},
        {"fraction", 1.5, "1.5"},
        {"large unsigned", json(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
        {"boolean", true, std::nullopt},
        {"null", nullptr, std::nullopt},
        {"object", json::object({{"id", 1}}), std::nullopt},
        {"array", json::array({1}), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(MCPRequestID::canonical(row.id), row.expected);
    }
}

TEST(MCPRequestID, MatchesAcrossNumberAndText) {
    EXPECT_TRUE(MCPRequestID::matches({{"id", "1"}}, 1));
    EXPECT_TRUE(MCPRequestID::matches({{"id", 1}}, "1"));
    EXPECT_FALSE(MCPRequestID::matches({{"id", 2}}, 1));
    EXPECT_FALSE(MCPRequestID::matches({{"result", {}}}, 1));
    // Equal values are not enough: null and true have no canonical form, so they match nothing,
    // not even themselves.
    EXPECT_FALSE(MCPRequestID::matches({{"id", nullptr}}, nullptr));
    EXPECT_FALSE(MCPRequestID::matches({{"id", true}}, true));
    // A message that is not an object has no id member to look up and gives false instead of
    // throwing.
    EXPECT_FALSE(MCPRequestID::matches(json::array({1}), 1));
}

TEST(MCPProtocolVersion, NegotiatesOnlyVersionsWeSpeak) {
    struct Row {
        const char* description;
        // Empty when the client named no version; the loop then passes a null pointer.
        std::optional<json> requested;
        std::string expected;
    };
    // A supported version is returned as asked, and everything else gets the newest. The number
    // 20241105 has the digits of a supported date but is not text, so it counts as unknown.
    const std::vector<Row> rows{
        {"oldest supported", json("2024-11-05"), "2024-11-05"},
        {"middle", json("2025-03-26"), "2025-03-26"},
        {"newest", json("2025-06-18"), "2025-06-18"},
        {"unknown date", json("2099-01-01"), "2025-06-18"},
        {"a number", json(20241105), "2025-06-18"},
        {"nothing", std::nullopt, "2025-06-18"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(MCPProtocolVersion::negotiated(row.requested ? &*row.requested : nullptr), row.expected);
    }
}

TEST(MCPSessionError, SentencesNameTheServerFirst) {
    struct Row {
        MCPSessionError error;
        MCPSessionError::Kind kind;
        std::string sentence;
    };
    // Details such as the system's text or the server's message are appended as they are, so those
    // sentences end without a period of their own.
    const std::vector<Row> rows{
        {MCPSessionError::notStarted("GitHub"), MCPSessionError::Kind::notStarted, "GitHub is not running."},
        {MCPSessionError::startFailed("GitHub", "No such file or directory"), MCPSessionError::Kind::startFailed,
         "GitHub could not be started: No such file or directory"},
        {MCPSessionError::timedOut("GitHub", "tools/call"), MCPSessionError::Kind::timedOut,
         "GitHub did not answer tools/call before the timeout."},
        {MCPSessionError::rejected("GitHub", "Unknown tool"), MCPSessionError::Kind::rejected,
         "GitHub rejected the request: Unknown tool"},
        {MCPSessionError::cancelled("GitHub"), MCPSessionError::Kind::cancelled,
         "Health check for GitHub was cancelled."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sentence);
        EXPECT_EQ(row.error.kind(), row.kind);
        EXPECT_EQ(row.error.serverName(), "GitHub");
        EXPECT_EQ(std::string(row.error.what()), row.sentence);
    }
}

// Pairs are (process, parent). In the looped table at the end, 2 leads to 3 and 3 back to 2, so a
// walk that did not remember what it had listed would never finish.
TEST(MCPProcessTree, WalksDepthFirstOverTheTable) {
    // 10 has children 11 and 12; 11 has 13; 20 is unrelated.
    const std::vector<std::pair<pid_t, pid_t>> table{{11, 10}, {12, 10}, {13, 11}, {20, 1}};
    // The order fits a stack: 11 and 12 are pushed, 12 comes off first, then 11, which pushes 13.
    // The starting process is not part of the result.
    EXPECT_EQ(MCPProcessTree::descendants(10, table), (std::vector<pid_t>{12, 11, 13}));
    EXPECT_TRUE(MCPProcessTree::descendants(13, table).empty());
    // A loop in a damaged table lists each process once.
    EXPECT_EQ(MCPProcessTree::descendants(1, {{2, 1}, {3, 2}, {2, 3}}), (std::vector<pid_t>{2, 3}));
}

TEST(MCPProcessTree, UnreadableProcessTableGivesNothing) {
    testing::TemporaryDirectory folder;
    // The path says where the process table is read from. If it does not exist, the result is
    // empty and nothing is thrown.
    EXPECT_TRUE(MCPProcessTree::descendants(getpid(), folder / "missing").empty());
}

TEST(MCPProcessTree, FindsChildAndGrandchildOfARealProcess) {
    // The grandchild sends its id through this pipe. Reading it blocks until both processes exist,
    // so the lookup cannot run too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (fork() == 0) {
            pid_t self = getpid();
            (void)!write(ready[1], &self, sizeof self);
            // Both processes wait here until they are killed. If the child left early, the
            // grandchild would get another parent and no longer count as its descendant.
            pause();
        }
        pause();
        // _exit skips the exit handlers and buffered output that the child copied from the test
        // program.
        _exit(0);
    }
    // With our copy of the write end closed, the read returns 0 if the processes die early,
    // instead of waiting forever.
    close(ready[1]);
    pid_t grandchild = -1;
    ASSERT_EQ(read(ready[0], &grandchild, sizeof grandchild), ssize_t(sizeof grandchild));
    close(ready[0]);

    EXPECT_EQ(MCPProcessTree::descendants(child), (std::vector<pid_t>{grandchild}));
    auto ours = MCPProcessTree::descendants(getpid());
    // The test program may have other children, so only membership is checked and not the whole
    // list.
    EXPECT_NE(std::find(ours.begin(), ours.end(), child), ours.end());
    EXPECT_NE(std::find(ours.begin(), ours.end(), grandchild), ours.end());
    EXPECT_TRUE(MCPProcessTree::descendants(grandchild).empty());

    kill(grandchild, SIGKILL);
    kill(child, SIGKILL);
    // Without the wait the killed child would stay in the process table as a zombie. The
    // grandchild is not our own child and cannot be waited for here.
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(MCPProcessTree::isAlive(child));
}

} // namespace
} // namespace velmo
