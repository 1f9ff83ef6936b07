#pragma once

#include "platform/JSONPlainRuns.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Why a line reader stopped for good.
struct MCPLineReaderError {
    std::size_t maximumBytes = 0; // the only case: a line exceeded this limit

    std::string description() const;
    bool operator==(const MCPLineReaderError&) const = default;
};

// Turns the byte stream of a child's standard output into complete lines
// (newline-delimited JSON-RPC), bounded per line so that a misbehaving child
// cannot make us hold unbounded memory. The pipe is read on the thread that
// waits for a line (one consumer at a time), so a reply reaches its caller
// without passing through another thread; a writer whose pipe to the child
// is full reads meanwhile (readUntilWritable), so a child blocked on its
// own output never blocks us.
class MCPLineReader {
public:
    using Clock = std::chrono::steady_clock;

    // What becomes of a line that is not UTF-8: dropped here, or kept for a
    // consumer that reads every line as JSON, which refuses it anyway, so
    // that a line of megabytes is not gone over once more only for that.
    enum class InvalidUTF8 { dropped, leftToTheJSONReader };

    // Watches a duplicate of the descriptor, so the caller may close its
    // own at any time. A limit below 1 becomes 1. Throws UserFacingError
    // when the descriptor cannot be watched.
    MCPLineReader(int fd, std::size_t maximumLineBytes, InvalidUTF8 invalidUTF8 = InvalidUTF8::dropped);
    ~MCPLineReader();
    MCPLineReader(const MCPLineReader&) = delete;
    MCPLineReader& operator=(const MCPLineReader&) = delete;

    // A line with the plain runs (JSONPlainRuns) found while it came in
    // pieces, so that a scan of it need not read those again.
    struct Line {
        std::string text;
        std::vector<JSONSpanScan::Span> plainRuns;
    };

    // The oldest queued line, or none once `deadline` has passed, the reader
    // has failed, or reading was stopped and nothing is left in the queue.
    // The end of the stream is not reported: the wait runs to its deadline.
    std::optional<Line> nextLineWithRuns(Clock::time_point deadline);
    // The same line's text.
    std::optional<std::string> nextLine(Clock::time_point deadline);

    // Reads what comes, into the queue, until `fd` can be written to (or is
    // broken); once reading has stopped, only waits for that.
    void readUntilWritable(int fd);

    std::optional<MCPLineReaderError> storedFailure() const;
    std::size_t queuedLineCount() const;
    // False once stopReading() has run.
    bool isReading() const;

    // Nothing more is read, and a waiting consumer is woken so that it need
    // not sit out its deadline.
    void stopReading();

    // Before a wait for a line to begin goes to sleep, the pipe is looked
    // at without sleeping for up to `span`: a line that comes meanwhile is
    // read without the wake-up of a sleeping reader. For a consumer that
    // expects its line within microseconds; none by default.
    void lookAwakeFirst(std::chrono::microseconds span) { awakeSpan_ = span; }

    // Frames bytes as reading does; exposed so the framing can be exercised
    // without a pipe.
    void receive(std::string_view bytes);

private:
    enum class Readiness { readable, otherReady, stopped, nothing };

    // Waits for the pipe, for `other` when given, or for the stop.
    Readiness waitForPipe(Clock::time_point deadline, int other);
    // One read of the pipe into the queue; false at its end.
    bool readOnce();
    void fail();
    void acceptLine(std::string line, std::vector<JSONSpanScan::Span> plainRuns = {});

    const std::size_t maximumLineBytes_;
    const InvalidUTF8 invalidUTF8_;
    std::chrono::microseconds awakeSpan_{0};
    int fd_ = -1;
    int wakeFD_ = -1;
    bool ended_ = false; // the writers closed the pipe; only the consumer touches it
    mutable std::mutex lock_;
    std::condition_variable arrived_;
    std::string buffer_;
    std::size_t longLineBytes_ = 0; // the last line that took more than one read, line feed included
    JSONPlainRuns pendingRuns_; // of the line buffer_ begins
    std::deque<Line> lines_;
    std::optional<MCPLineReaderError> storedFailure_;
    bool stopped_ = false;
};

} // namespace velmo
