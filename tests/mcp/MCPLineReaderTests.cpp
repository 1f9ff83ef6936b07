/*
 * Feeds a reader bytes and checks the lines that come out. The tests on descriptor -1 hand chunks
 * to receive and then look at the queue, so no timing is involved; those on the PipeFedReader
 * fixture let the reader take its input from a real pipe, often with a second thread writing or
 * waiting. In both, nextLine takes the oldest queued line or gives nullopt, at the latest at its
 * deadline unless reading has failed or stopped. The line limit, once exceeded, leaves a stored
 * failure that ends the reader's use.
 */
#include "mcp/MCPLineReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace velmo {
namespace {

using Clock = MCPLineReader::Clock;

// A deadline for calls expected to find nothing: it leaves the reader a short while to produce a
// surplus line before nullopt is accepted. Lines that must already be queued are fetched with a
// deadline of now instead.
Clock::time_point soon() { return Clock::now() + std::chrono::milliseconds(50); }

// Readers built on descriptor -1 are fed by hand, chunk by chunk.
TEST(MCPLineReader, SplitsChunksIntoLinesInOrder) {
    MCPLineReader reader(-1, 1024);
    // The first chunk stops inside the second object, so the reader has to hold {"b" back until
    // the next chunk brings :2} and the newline.
    reader.receive("{\"a\":1}\n{\"b\"");
    reader.receive(":2}\n{\"c\":3}\n");
    EXPECT_EQ(reader.queuedLineCount(), 3u);
    EXPECT_EQ(reader.nextLine(Clock::now()), "{\"a\":1}");
    EXPECT_EQ(reader.nextLine(Clock::now()), "{\"b\":2}");
    EXPECT_EQ(reader.nextLine(Clock::now()), "{\"c\":3}");
    EXPECT_EQ(reader.nextLine(soon()), std::nullopt);
}

TEST(MCPLineReader, KeepsCarriageReturnsAndSkipsBlankOrInvalidLines) {
    MCPLineReader reader(-1, 1024);
    // Five lines in one chunk: "first\r", a blank one of spaces and a tab, one that is not UTF-8,
    // "last" and an empty one. Two survive. The space behind \xfe also ends the hex escape, since
    // the b of "broken" would otherwise be read as another hex digit.
    reader.receive("first\r\n \t \n\xff\xfe broken\nlast\n\n");
    EXPECT_EQ(reader.nextLine(Clock::now()), "first\r");
    EXPECT_EQ(reader.nextLine(Clock::now()), "last");
    EXPECT_EQ(reader.nextLine(soon()), std::nullopt);
    // Skipping a line is no failure; the reader stays usable.
    EXPECT_EQ(reader.storedFailure(), std::nullopt);
}

TEST(MCPLineReader, LeavesLinesThatAreNotUTF8ToAJSONReaderWhenAskedTo) {
    // The third argument changes what happens to invalid UTF-8 alone: the blank line is still
    // dropped, while the broken one comes through byte for byte and in its place.
    MCPLineReader reader(-1, 1024, MCPLineReader::InvalidUTF8::leftToTheJSONReader);
    reader.receive("first\n \t \n\xff\xfe broken\nlast\n");
    EXPECT_EQ(reader.nextLine(Clock::now()), "first");
    EXPECT_EQ(reader.nextLine(Clock::now()), "\xff\xfe broken");
    EXPECT_EQ(reader.nextLine(Clock::now()), "last");
    EXPECT_EQ(reader.nextLine(soon()), std::nullopt);
}

TEST(MCPLineReader, LineLimitIsInclusive) {
    struct Row {
        const char* description;
        std::vector<std::string> chunks;
        bool fails;
    };
    // The limit is 8 and does not count the newline, so "12345678\n" passes with its nine bytes.
    // An unfinished line is measured as it grows: 5 + 4 bytes fail before a newline has come, 4 +
    // 4 do not.
    const std::vector<Row> rows{
        {"a line of exactly the limit", {"12345678\n"}, false},
        {"one byte more", {"123456789\n"}, true},
        {"an unfinished line growing past the limit", {"12345", "6789"}, true},
        {"an unfinished line at the limit", {"1234", "5678"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        MCPLineReader reader(-1, 8);
        for (const auto& chunk : row.chunks) reader.receive(chunk);
        EXPECT_EQ(reader.storedFailure().has_value(), row.fails);
    }
}

TEST(MCPLineReader, FailureDiscardsQueuedLinesForGood) {
    MCPLineReader reader(-1, 8);
    reader.receive("ok\nok too\n");
    // Twelve bytes against a limit of 8. The two lines before it fit and are already queued, yet
    // they go too, and the valid "later" that follows is not taken in.
    reader.receive("far too long\n");
    reader.receive("later\n");
    ASSERT_EQ(reader.storedFailure(), MCPLineReaderError{8});
    EXPECT_EQ(reader.queuedLineCount(), 0u);
    // Returns at once rather than at its deadline.
    EXPECT_EQ(reader.nextLine(Clock::now() + std::chrono::hours(1)), std::nullopt);
}

// Lines longer than one read, in whatever pieces they come, whatever
// comes before and after them.
TEST(MCPLineReader, LongLinesArriveWholeHoweverTheyAreCut) {
    // Two different letters and lengths, so that bytes left over from one line would show up in
    // the next.
    const std::string longLine(300'000, 'a');
    const std::string other(200'000, 'b');
    struct Row {
        const char* description;
        std::vector<std::string> chunks;
        std::vector<std::string> lines;
    };
    // The cuts fall inside a long line, right behind one and right before one. The last row goes
    // from 300,000 bytes to 200,000 and back, which would reveal a buffer that keeps its old
    // length or content between lines.
    const std::vector<Row> rows{
        {"alone, in many pieces", {longLine.substr(0, 70'000), longLine.substr(70'000, 200'000), longLine.substr(270'000) + "\n"},
         {longLine}},
        {"with the start of the next behind it", {longLine + "\n{\"n\"", ":1}\n"}, {longLine, "{\"n\":1}"}},
        {"behind a short line", {"{\"n\":1}\n" + longLine.substr(0, 100'000), longLine.substr(100'000) + "\n"},
         {"{\"n\":1}", longLine}},
        {"one after another, longer then shorter", {longLine + "\n" + other.substr(0, 1000), other.substr(1000) + "\n", longLine + "\n"},
         {longLine, other, longLine}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        MCPLineReader reader(-1, 1'000'000);
        for (const auto& chunk : row.chunks) reader.receive(chunk);
        // With a deadline of now, a line passes just when receive has already completed and queued
        // it.
        for (const auto& line : row.lines) EXPECT_EQ(reader.nextLine(Clock::now()), line);
        EXPECT_EQ(reader.queuedLineCount(), 0u);
        EXPECT_EQ(reader.storedFailure(), std::nullopt);
    }
}

// A line looked at in pieces comes with the plain runs found in them, at
// positions of the line, whatever came before it in the same read.
TEST(MCPLineReader, ALongLineComesWithTheRunsFoundInItsPieces) {
    const std::string content(200'000, 'z');
    // The text in front of the content is 19 bytes long, so the z's begin at position 19 and the
    // whole line has 19 + 200,000 + 3 = 200,022 bytes.
    const std::string longLine = "{\"result\":{\"text\":\"" + content + "\"}}";
    MCPLineReader reader(-1, 1'000'000);
    // The short line puts 8 bytes in front of the long one in this chunk. Positions must not
    // include them: the run has to start at 19, not at 27.
    reader.receive("{\"n\":1}\n" + longLine.substr(0, 100'000));
    reader.receive(longLine.substr(100'000, 60'000));
    reader.receive(longLine.substr(160'000) + "\n{\"n\":2}\n");
    const auto first = reader.nextLineWithRuns(Clock::now());
    const auto second = reader.nextLineWithRuns(Clock::now());
    const auto third = reader.nextLineWithRuns(Clock::now());
    ASSERT_TRUE(first && second && third);
    // Both short lines arrive whole inside one chunk and so carry no runs; an empty list is a
    // normal result.
    EXPECT_TRUE(first->plainRuns.empty());
    EXPECT_TRUE(third->plainRuns.empty());
    ASSERT_EQ(second->text, longLine);
    ASSERT_EQ(second->plainRuns.size(), 1u);
    // From just past the opening quote as far as the pieces before the last reached.
    EXPECT_EQ(second->plainRuns[0].start, longLine.find('z'));
    // The pieces before the last hold 100,000 + 60,000 bytes. The z's in the last piece, from
    // 160,000 to 200,019, are not part of the reported run, so a user of the runs still has to
    // look at the rest of the line.
    EXPECT_EQ(second->plainRuns[0].end, 160'000u);
}

TEST(MCPLineReader, FailureSentenceNamesTheLimit) {
    EXPECT_EQ(MCPLineReaderError{33554432}.description(), "MCP response exceeded the 33554432-byte line limit.");
}

TEST(MCPLineReader, LimitBelowOneBecomesOne) {
    // A limit of 0 would refuse even one byte. It is raised to 1, so "x" passes, "xy" fails, and
    // the error carries 1 rather than the 0 that was passed in.
    MCPLineReader reader(-1, 0);
    reader.receive("x\n");
    EXPECT_EQ(reader.nextLine(Clock::now()), "x");
    reader.receive("xy\n");
    EXPECT_EQ(reader.storedFailure(), MCPLineReaderError{1});
}

// Owns a pipe whose read end goes to the reader and whose write end the test uses. A reader
// declared in a test body is destroyed before TearDown runs, so the descriptor stays open for the
// reader's whole life.
class PipeFedReader : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
    // The write end may already have been closed by closeWriter, which leaves -1 behind; closing
    // the old number again could hit a descriptor opened since.
    void TearDown() override {
        if (fds_[1] >= 0) close(fds_[1]);
        close(fds_[0]);
    }
    // Expects the whole string to be taken by one call. The pipe is blocking, so a string larger
    // than the pipe's capacity holds the caller here until the reader has drained enough. The
    // global ::write needs its qualifier because this method hides it.
    void write(const std::string& bytes) { ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    void closeWriter() {
        close(fds_[1]);
        fds_[1] = -1;
    }
    // The thread owns its copy of the bytes but uses the fixture through this, so the test must
    // join it before it ends; destroying a thread that is still joinable would terminate the
    // program.
    std::thread writeAfter(std::chrono::milliseconds delay, std::string bytes) {
        return std::thread([this, delay, bytes = std::move(bytes)] {
            std::this_thread::sleep_for(delay);
            write(bytes);
        });
    }
    // What a consumer waiting for an hour gets when reading is stopped
    // while it waits.
    static std::optional<std::string> lineOnAStopMidWait(MCPLineReader& reader) {
        // Starts with a value no reader returns, so a consumer that never assigned its result is
        // not mistaken for one that got nullopt.
        std::optional<std::string> line{"unset"};
        std::thread consumer([&] { line = reader.nextLine(Clock::now() + std::chrono::hours(1)); });
        // Gives the consumer time to enter its wait. Joining before the return then makes the
        // result visible to this thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        reader.stopReading();
        consumer.join();
        return line;
    }
    int fds_[2]{-1, -1};
};

TEST_F(PipeFedReader, WaitsForALineWrittenLater) {
    MCPLineReader reader(fds_[0], 1024);
    std::thread writer = writeAfter(std::chrono::milliseconds(50), "{\"id\":1}\n");
    EXPECT_EQ(reader.nextLine(Clock::now() + std::chrono::seconds(10)), "{\"id\":1}");
    writer.join();
}

TEST_F(PipeFedReader, EndOfStreamWakesNobody) {
    MCPLineReader reader(fds_[0], 1024);
    write("unfinished");
    closeWriter();
    // End of stream neither delivers the unfinished text as a line nor cuts the wait short: the
    // call has to last the full 100 ms.
    auto deadline = Clock::now() + std::chrono::milliseconds(100);
    EXPECT_EQ(reader.nextLine(deadline), std::nullopt);
    EXPECT_GE(Clock::now(), deadline);
}

TEST_F(PipeFedReader, StoppingKeepsQueuedLines) {
    MCPLineReader reader(fds_[0], 1024);
    write("first\nqueued\n");
    // Both lines were written together, so once "first" has come out "queued" is expected to be in
    // the queue before reading stops.
    EXPECT_EQ(reader.nextLine(Clock::now() + std::chrono::seconds(10)), "first");
    reader.stopReading();
    // These bytes reach the pipe after the stop and are not read. Once "queued" is gone, the call
    // with an hour to go therefore returns nullopt at once.
    write("after\n");
    EXPECT_FALSE(reader.isReading());
    EXPECT_EQ(reader.nextLine(Clock::now()), "queued");
    EXPECT_EQ(reader.nextLine(Clock::now() + std::chrono::hours(1)), std::nullopt);
}

// A child that writes while we write to it must never block both of us:
// its output is read, and queued, while its input pipe is full.
TEST_F(PipeFedReader, ReadsWhileTheOtherPipeIsFull) {
    MCPLineReader reader(fds_[0], 1024);
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    // Without O_NONBLOCK the loop below would block on the full pipe instead of ending when write
    // returns -1.
    ASSERT_EQ(fcntl(input[1], F_SETFL, O_NONBLOCK), 0);
    const std::string block(4096, 'x');
    while (::write(input[1], block.data(), block.size()) > 0) {
    }
    // The child makes room in the input pipe after its own line has been queued, and not before.
    // If readUntilWritable waited for the pipe without reading, neither side could move on.
    std::thread child([&] {
        write("{\"progress\":1}\n");
        while (reader.queuedLineCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::string drained(block.size(), '\0');
        (void)!::read(input[0], drained.data(), drained.size());
    });
    reader.readUntilWritable(input[1]);
    child.join();
    EXPECT_EQ(reader.nextLine(Clock::now()), "{\"progress\":1}");
    close(input[0]);
    close(input[1]);
}

TEST_F(PipeFedReader, ALineOfMegabytesComesThroughThePipeIntact) {
    MCPLineReader reader(fds_[0], 4 << 20);
    std::string line(3 << 20, 'x');
    // Marks the line every 4099 bytes with a letter that depends on the position: a at 0, r at
    // 4099. The step does not line up with power-of-two read sizes, so a lost, repeated or swapped
    // piece changes the text.
    for (std::size_t at = 0; at < line.size(); at += 4099) line[at] = static_cast<char>('a' + at % 26);
    // Three megabytes do not fit into a pipe, so the write blocks until the reader drains it and
    // needs a thread of its own.
    std::thread writer([&] {
        write(line + "\n" + line.substr(0, 10) + "\n");
    });
    EXPECT_EQ(reader.nextLine(Clock::now() + std::chrono::seconds(20)), line);
    EXPECT_EQ(reader.nextLine(Clock::now() + std::chrono::seconds(20)), line.substr(0, 10));
    writer.join();
}

TEST_F(PipeFedReader, StoppingWakesAWaitingConsumer) {
    MCPLineReader reader(fds_[0], 1024);
    EXPECT_EQ(lineOnAStopMidWait(reader), std::nullopt);
}

// Looking awake before sleeping changes when a line is seen, never whether:
// a line written within the span or long after it, the deadline and a stop
// all end the wait as they do without it.
TEST_F(PipeFedReader, LookingAwakeFirstKeepsEveryOutcome) {
    MCPLineReader reader(fds_[0], 1024);
    // The span is 5 ms. The first line is already in the pipe, while the second is written after
    // 50 ms, when the reader has long gone over to sleeping.
    reader.lookAwakeFirst(std::chrono::milliseconds(5));
    write("{\"id\":1}\n");
    EXPECT_EQ(reader.nextLine(Clock::now() + std::chrono::seconds(10)), "{\"id\":1}");

    std::thread writer = writeAfter(std::chrono::milliseconds(50), "{\"id\":2}\n");
    EXPECT_EQ(reader.nextLine(Clock::now() + std::chrono::seconds(10)), "{\"id\":2}");
    writer.join();

    // The deadline lies beyond the span, so running out of the span must not end the wait early.
    const auto deadline = Clock::now() + std::chrono::milliseconds(30);
    EXPECT_EQ(reader.nextLine(deadline), std::nullopt);
    EXPECT_GE(Clock::now(), deadline);

    EXPECT_EQ(lineOnAStopMidWait(reader), std::nullopt);
}

} // namespace
} // namespace velmo
