#include "router/MCPRouterStandardInput.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velmo {
namespace {

// Hands `read` an input of what a client writes, written from another
// thread so that a long line arrives in many reads.
template <typename Read>
void readWhatIsWritten(const std::string& written, Read&& read) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    std::thread client([&] {
        for (std::size_t at = 0; at < written.size();) {
            const ssize_t count = ::write(fds[1], written.data() + at, written.size() - at);
            if (count <= 0) break;
            at += static_cast<std::size_t>(count);
        }
        ::close(fds[1]);
    });
    {
        MCPRouterStandardInput input(fds[0]);
        read(input);
    }
    client.join();
    ::close(fds[0]);
}

// Every line the input gives for what a client writes.
std::vector<std::string> linesFor(const std::string& written) {
    std::vector<std::string> lines;
    readWhatIsWritten(written, [&](MCPRouterStandardInput& input) {
        while (auto line = input.nextLine()) lines.emplace_back(*line);
    });
    return lines;
}

TEST(MCPRouterStandardInput, GivesEveryLineWholeWhateverItsLength) {
    const std::string longLine(300'000, 'a');
    const std::string other(200'000, 'b');
    struct Row {
        const char* description;
        std::string written;
        std::vector<std::string> lines;
    };
    const std::vector<Row> rows{
        {"short lines, one ending in CR LF", "{\"a\":1}\n{\"b\":2}\r\n", {"{\"a\":1}", "{\"b\":2}"}},
        {"a long line between short ones", "s\n" + longLine + "\nt\n", {"s", longLine, "t"}},
        {"long lines one after another, longer then shorter, then as long",
         longLine + "\r\n" + other + "\n" + longLine + "\n", {longLine, other, longLine}},
        {"a last long line without a terminator", "s\n" + longLine, {"s", longLine}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(linesFor(row.written), row.lines);
    }
}

// A line that came in many reads comes with the plain runs found in all but
// the last, at positions of the line, behind a short line or not.
TEST(MCPRouterStandardInput, ALongLineComesWithTheRunsFoundInItsPieces) {
    const std::string content(1'000'000, 'z');
    const std::string longLine = "{\"arguments\":{\"text\":\"" + content + "\"}}";
    readWhatIsWritten("{\"n\":1}\n" + longLine + "\n", [&](MCPRouterStandardInput& input) {
        ASSERT_EQ(input.nextLine(), "{\"n\":1}");
        EXPECT_TRUE(input.plainRuns().empty());
        ASSERT_EQ(input.nextLine(), longLine);
        const auto runs = input.plainRuns();
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].start, longLine.find('z'));
        // A pipe holds less than the line, so the run ends before it does.
        EXPECT_GT(runs[0].end, runs[0].start);
        EXPECT_LE(runs[0].end, longLine.find('z') + content.size());
    });
}

// A long line kept leaves with its buffer and stays as it was while the
// input reads on, whatever was read past it; a short one is not kept.
TEST(MCPRouterStandardInput, AKeptLongLineStaysWholeWhileReadingGoesOn) {
    const std::string first(300'000, 'a');
    const std::string second(200'000, 'b');
    readWhatIsWritten(first + "\ns\n" + second + "\n" + first + "\n", [&](MCPRouterStandardInput& input) {
        std::vector<MCPRouterStandardInput::KeptLine> kept;
        std::vector<std::string> lines;
        while (auto line = input.nextLine()) {
            lines.emplace_back(*line);
            auto keptLine = input.keepLongLine();
            EXPECT_EQ(keptLine.has_value(), line->size() >= 64 * 1024);
            EXPECT_FALSE(input.keepLongLine()); // once only
            if (keptLine) {
                EXPECT_EQ(keptLine->line, *line);
                kept.push_back(std::move(*keptLine));
            }
            // The older line kept is let go once another is, so that the
            // input reads on in its buffer.
            if (kept.size() == 2) kept.erase(kept.begin());
        }
        EXPECT_EQ(lines, (std::vector<std::string>{first, "s", second, first}));
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].line, first);
    });
}

} // namespace
} // namespace velmo
