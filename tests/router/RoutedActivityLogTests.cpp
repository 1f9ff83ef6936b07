/*
 * Exercises a log that keeps one JSON object per line in a file inside an "activity" folder and
 * reads the newest entries back first. The tests append through the log itself, or write the file
 * directly when they need damaged, oversized or oddly separated lines, and then compare what
 * recentEntries returns. They hold the log to private modes, to refusing symbolic links and to
 * noticing that its open file was removed or replaced. Reads are limited to a window at the end of
 * the file, so several tests size their text from the window constants. Writers and readers work
 * together through a lock on the file.
 */
#include "router/RoutedActivityLog.h"

#include "platform/Dates.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <functional>
#include <set>
#include <future>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <system_error>
#include <thread>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// lstat describes a link itself and not its target. A path that does not exist leaves the zeroed
// struct alone and gives 0, which matches none of the expected modes.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 0777;
}

class RoutedActivityLogTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory root;
    // Must stay below root: members are initialised in the order they are declared, and this one
    // needs the folder's path.
    RoutedActivityLog log{root.path()};

    // The line feed is part of the text handed over, so leaving it out would run two entries
    // together.
    void appendEntry(const json& entry) { log.appendLocked(entry.dump() + "\n"); }
};

TEST_F(RoutedActivityLogTest, FirstAppendCreatesPrivateFolderAndFile) {
    // Reading before the first append finds nothing and must not create the folder either.
    EXPECT_TRUE(log.recentEntries(200).empty());
    EXPECT_FALSE(fs::exists(root / "activity"));

    appendEntry({{"at", "2025-06-18T14:03:27Z"}, {"client", "Cursor"}, {"action", "execute_tool"}, {"ms", 12},
                 {"ok", true}, {"server", "notes"}, {"tool", "search"}, {"bytes", 345}});
    EXPECT_EQ(modeOf(root / "activity"), 0700u);
    EXPECT_EQ(modeOf(log.url()), 0600u);

    auto entries = log.recentEntries(200);
    ASSERT_EQ(entries.size(), 1u);
    const auto& entry = entries.at(0);
    EXPECT_EQ(entry.at, *Dates::parseISO8601("2025-06-18T14:03:27Z"));
    EXPECT_EQ(entry.client, "Cursor");
    EXPECT_EQ(entry.action, "execute_tool");
    EXPECT_EQ(entry.server, "notes");
    EXPECT_EQ(entry.tool, "search");
    EXPECT_EQ(entry.durationMilliseconds, 12);
    EXPECT_TRUE(entry.succeeded);
    EXPECT_EQ(entry.responseBytes, 345);
    EXPECT_EQ(log.recentEntries(1).at(0).id, entry.id) << "a line reads back with the id it had";
}

// Reloading the list changes it only by the calls that came: the ones read
// before keep their ids, also when they are alike, and however much of the
// file a read takes in.
TEST_F(RoutedActivityLogTest, AnEntryKeepsItsIdFromReadToRead) {
    // The three lines are identical, so an id made from the text alone would repeat.
    for (int line = 0; line < 3; ++line) appendEntry({{"action", "search_tools"}});
    const auto before = log.recentEntries(200);
    ASSERT_EQ(before.size(), 3u);
    appendEntry({{"action", "search_tools"}});
    const auto after = log.recentEntries(200);
    ASSERT_EQ(after.size(), 4u);
    std::set<UUID> ids;
    for (const auto& entry : after) ids.insert(entry.id);
    EXPECT_EQ(ids.size(), 4u) << "alike lines at different places have different ids";
    // The newest entry comes first, so the added one takes index 0 and the earlier ones move down
    // by one: before[0] is now after[1].
    for (std::size_t index = 0; index < before.size(); ++index) EXPECT_EQ(after[index + 1].id, before[index].id);

    // Enough lines that the newest one alone is read from a window at the
    // end of the file, and all of them from the whole file.
    const std::size_t count = RoutedActivityLog::initialTailBytes / 20;
    std::string text;
    for (std::size_t line = 0; line < count; ++line) text += json{{"action", "search_tools"}, {"ms", line}}.dump() + "\r\n";
    testing::writeFile(log.url(), text);
    const auto newest = log.recentEntries(1);
    const auto all = log.recentEntries(count);
    ASSERT_EQ(newest.size(), 1u);
    ASSERT_EQ(all.size(), count);
    // The same line reached through a small window and through the whole file must get the same
    // id, so the id cannot depend on where the read began.
    EXPECT_EQ(newest.at(0).id, all.front().id);
    EXPECT_NE(all.at(1).id, all.front().id);
}

TEST_F(RoutedActivityLogTest, TheFileKeepsItsPrivateModeBetweenAppends) {
    appendEntry({{"action", "search_tools"}});
    ::chmod(log.url().c_str(), 0644);
    // The first append left the file open, so the mode has to be put right on a later append too,
    // not just when the file is created.
    appendEntry({{"action", "search_tools"}});
    EXPECT_EQ(modeOf(log.url()), 0600u);
    EXPECT_EQ(log.recentEntries(10).size(), 2u);
}

// The file stays open between appends; one removed or put in its place
// meanwhile is not written through the old descriptor.
TEST_F(RoutedActivityLogTest, AFileRemovedOrReplacedBetweenAppendsIsOpenedAfresh) {
    struct Case {
        const char* description;
        std::function<void()> change;
        // What the log holds after the second append: 1 where the first line went away with its
        // file, 2 where the replacement brought a line of its own.
        std::size_t entries;
    };
    const Case cases[] = {
        {"the file removed", [&] { fs::remove(log.url()); }, 1},
        {"the folder removed", [&] { fs::remove_all(root / "activity"); }, 1},
        {"another file put in its place",
         [&] {
             // Written under another name and renamed over the log, so the path leads to a new
             // file while a descriptor opened earlier still refers to the old one.
             testing::writeFile(root / "other.jsonl", json{{"action", "list_available_servers"}}.dump() + "\n");
             fs::rename(root / "other.jsonl", log.url());
         },
         2},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // The same log object serves all rows, so from the second row on this first append also
        // has to recover from a removed folder.
        fs::remove_all(root / "activity");
        appendEntry({{"action", "search_tools"}});
        row.change();
        ::chmod((root / "activity").c_str(), 0755);
        appendEntry({{"action", "execute_tool"}});
        // The folder was loosened to 0755, or was missing, just before the append, which must
        // leave it private again.
        EXPECT_EQ(modeOf(root / "activity"), 0700u);
        EXPECT_EQ(modeOf(log.url()), 0600u);
        const auto entries = log.recentEntries(10);
        ASSERT_EQ(entries.size(), row.entries);
        EXPECT_EQ(entries.front().action, "execute_tool");
    }
}

TEST_F(RoutedActivityLogTest, ALinkPutInPlaceOfTheOpenFileIsNeverWrittenThrough) {
    appendEntry({{"action", "search_tools"}});
    testing::writeFile(root / "elsewhere.jsonl", "");
    fs::remove(log.url());
    fs::create_symlink(root / "elsewhere.jsonl", log.url());
    // The log had opened the real file before the link appeared, so the path has to be checked
    // again on this append; following it would fill the empty target.
    EXPECT_THROW(appendEntry({{"action", "execute_tool"}}), std::system_error);
    EXPECT_EQ(testing::readFile(root / "elsewhere.jsonl"), "");
}

TEST_F(RoutedActivityLogTest, NeverWritesOrReadsThroughASymbolicLink) {
    fs::create_directories(root / "activity");
    testing::writeFile(root / "elsewhere.jsonl", "{\"action\":\"search_tools\"}\n");
    fs::create_symlink(root / "elsewhere.jsonl", log.url());
    // Here the link is in place before the log opens anything. Appending throws, while reading
    // reports an empty log even though the target holds a valid line.
    EXPECT_THROW(appendEntry({{"action", "execute_tool"}}), std::system_error);
    EXPECT_EQ(testing::readFile(root / "elsewhere.jsonl"), "{\"action\":\"search_tools\"}\n");
    EXPECT_TRUE(log.recentEntries(200).empty());
}

TEST_F(RoutedActivityLogTest, NeitherGoesThroughALinkedFolder) {
    fs::create_directories(root / "elsewhere");
    testing::writeFile(root / "elsewhere/routed.jsonl", "{\"action\":\"search_tools\"}\n");
    // The file behind this link is an ordinary one, so refusing a link in the last part of the
    // path is not enough: the folder has to be checked as well.
    fs::create_symlink(root / "elsewhere", root / "activity");
    EXPECT_TRUE(log.recentEntries(200).empty());
    EXPECT_THROW(appendEntry({{"action", "execute_tool"}}), std::system_error);
    EXPECT_EQ(testing::readFile(root / "elsewhere/routed.jsonl"), "{\"action\":\"search_tools\"}\n");
}

TEST_F(RoutedActivityLogTest, ReadsOnlyTheEndOfTheLog) {
    // Bytes that are not text, far before the newest lines: a reader of the
    // whole file would give up on them.
    std::string text(RoutedActivityLog::maximumTailBytes + 4096, '\xff');
    text += "\n";
    for (int line = 1; line <= 250; ++line) text += json{{"action", "search_tools"}, {"ms", line}}.dump() + "\n";
    fs::create_directories(root / "activity");
    testing::writeFile(log.url(), text);

    const auto entries = log.recentEntries(200);
    ASSERT_EQ(entries.size(), 200u);
    EXPECT_EQ(entries.front().durationMilliseconds, 250);
    // The newest 200 of 250 lines run from 250 down to 51.
    EXPECT_EQ(entries.back().durationMilliseconds, 51);
}

TEST_F(RoutedActivityLogTest, TheLargestWindowKeepsALineItHoldsWhole) {
    // A line exactly as long as the largest window, after another: the
    // window begins right after a line feed, so its line is whole.
    const std::string padded = json{{"action", "padded"}, {"tool", ""}}.dump() + "\n";
    // With an empty tool the line's size is its fixed overhead. An x needs no escaping and adds
    // one byte, so this padding brings the line, line feed included, to exactly the window's size.
    const std::size_t padding = RoutedActivityLog::maximumTailBytes - padded.size();
    const std::string longest = json{{"action", "padded"}, {"tool", std::string(padding, 'x')}}.dump() + "\n";
    ASSERT_EQ(longest.size(), RoutedActivityLog::maximumTailBytes);
    fs::create_directories(root / "activity");
    testing::writeFile(log.url(), json{{"action", "first"}}.dump() + "\n" + longest);

    const auto entries = log.recentEntries(200);
    // A reader that dropped the first line of its window without looking at the byte before it
    // would return nothing here.
    ASSERT_EQ(entries.size(), 1u) << "the line before the window is not read";
    EXPECT_EQ(entries.at(0).action, "padded");
}

TEST_F(RoutedActivityLogTest, ReadersShareTheFileLock) {
    appendEntry({{"action", "search_tools"}});
    // A separate open gives this descriptor a flock of its own, which would hold up an exclusive
    // lock taken through another open, even within one process.
    const int held = ::open(log.url().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_SH), 0);
    auto reading = std::async(std::launch::async, [this] { return log.recentEntries(200).size(); });
    // The time limit turns a blocked reader into a failed check. The lock is released before the
    // result is asked for, because get() would otherwise wait for a reader that cannot go on.
    const bool readWhileShared = reading.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    ::flock(held, LOCK_UN);
    ::close(held);
    EXPECT_TRUE(readWhileShared) << "a reader waited for another reader";
    EXPECT_EQ(reading.get(), 1u);
}

TEST_F(RoutedActivityLogTest, ReadsTheNewestLinesFirstAndSkipsDamagedOnes) {
    std::string text;
    for (int line = 1; line <= 250; ++line)
        text += line == 240 ? "{damaged\n" : json{{"action", "search_tools"}, {"ms", line}}.dump() + "\n";
    fs::create_directories(root / "activity");
    testing::writeFile(log.url(), text);

    auto entries = log.recentEntries(200);
    ASSERT_EQ(entries.size(), 199u);
    EXPECT_EQ(entries.front().durationMilliseconds, 250);
    EXPECT_EQ(entries.back().durationMilliseconds, 51);
}

TEST_F(RoutedActivityLogTest, MissingAndOddMembers) {
    fs::create_directories(root / "activity");
    // Three separators are mixed here: "\r\n", U+2028 and a line feed. The object without an
    // action, the blank line and the array give no entry, which leaves a and b.
    testing::writeFile(log.url(),
                       "{\"client\":\"Cursor\"}\r\n"
                       "{\"action\":\"a\",\"at\":\"yesterday\",\"ms\":12.5,\"ok\":\"yes\",\"bytes\":\"9\"}\u2028"
                       "{\"action\":\"b\",\"at\":\"2025-06-18T14:03:27.500Z\",\"client\":7}\n\n[1]\n");
    auto entries = log.recentEntries(10);
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.action);
        // Neither "yesterday" nor a time with fractional seconds is taken as a date. Likewise a
        // fractional ms, a text for ok or bytes and a number for client fall back to the value of
        // a missing member.
        EXPECT_EQ(entry.at, RoutedActivityEntry::distantPast());
        EXPECT_EQ(entry.client, "unknown client");
        EXPECT_EQ(entry.durationMilliseconds, 0);
        EXPECT_FALSE(entry.succeeded);
        EXPECT_EQ(entry.responseBytes, std::nullopt);
        EXPECT_EQ(entry.server, std::nullopt);
    }
    EXPECT_EQ(entries.at(0).action, "b");
    EXPECT_TRUE(log.recentEntries(0).empty());
}

TEST_F(RoutedActivityLogTest, ConcurrentAppendsArriveWhole) {
    const std::string padding(20000, 'x');
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer)
        writers.emplace_back([&, writer] {
            // A log object per thread means the writers share nothing but the file, much as
            // separate processes would.
            RoutedActivityLog own(root.path());
            for (int line = 0; line < 50; ++line)
                own.appendLocked(json{{"action", "execute_tool"}, {"tool", padding}, {"ms", writer}}.dump() + "\n");
        });
    for (auto& writer : writers) writer.join();
    auto entries = log.recentEntries(1000);
    // Four writers with 50 lines each. Two lines torn into each other would be skipped as damaged
    // and lower the count. The file is about 4 million bytes, so the largest window has to hold
    // that much for the count to be reached.
    ASSERT_EQ(entries.size(), 200u);
    for (const auto& entry : entries) EXPECT_EQ(entry.tool, padding);
}

} // namespace
} // namespace velmo
