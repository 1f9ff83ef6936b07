#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

class PipeReadabilityHandler;

// Why a line reader stopped for good.
struct MCPLineReaderError {
    std::size_t maximumBytes = 0; // the only case: a line exceeded this limit

    std::string description() const;
    bool operator==(const MCPLineReaderError&) const = default;
};

// Turns the byte stream of a child's standard output into complete lines
// (newline-delimited JSON-RPC), bounded per line so that a misbehaving child
// cannot make us hold unbounded memory. Bytes are consumed on a thread of
// its own from the moment of construction; one consumer waits for lines.
class MCPLineReader {
public:
    using Clock = std::chrono::steady_clock;

    // The descriptor stays owned by the caller. A limit below 1 becomes 1.
    MCPLineReader(int fd, std::size_t maximumLineBytes);
    ~MCPLineReader();
    MCPLineReader(const MCPLineReader&) = delete;
    MCPLineReader& operator=(const MCPLineReader&) = delete;

    // The oldest queued line, or none once `deadline` has passed, the reader
    // has failed, or reading was stopped and nothing is left in the queue.
    std::optional<std::string> nextLine(Clock::time_point deadline);

    std::optional<MCPLineReaderError> storedFailure() const;
    std::size_t queuedLineCount() const;
    // False once stopReading() has run.
    bool isReading() const;

    // Removes the readability handler: nothing more is read, and a waiting
    // consumer is woken so that it need not sit out its deadline.
    void stopReading();

    // Feeds bytes as the handler does; exposed so the framing can be
    // exercised without a pipe.
    void receive(std::string_view bytes);

private:
    void fail();
    void acceptLine(std::string line);

    const std::size_t maximumLineBytes_;
    mutable std::mutex lock_;
    std::condition_variable arrived_;
    std::string buffer_;
    std::deque<std::string> lines_;
    std::optional<MCPLineReaderError> storedFailure_;
    bool stopped_ = false;
    std::unique_ptr<PipeReadabilityHandler> handler_;
};

} // namespace velmo
