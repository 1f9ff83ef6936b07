#include "MCPLineReader.h"

#include "mcp/PipeReadabilityHandler.h"
#include "platform/FileIO.h"

#include <algorithm>

namespace velmo {

std::string MCPLineReaderError::description() const {
    return "MCP response exceeded the " + std::to_string(maximumBytes) + "-byte line limit.";
}

MCPLineReader::MCPLineReader(int fd, std::size_t maximumLineBytes)
    : maximumLineBytes_(std::max<std::size_t>(maximumLineBytes, 1)) {
    if (fd >= 0)
        handler_ = std::make_unique<PipeReadabilityHandler>(fd, [this](std::string_view chunk) { receive(chunk); });
}

MCPLineReader::~MCPLineReader() {
    stopReading();
}

void MCPLineReader::stopReading() {
    // The handler is removed outside the lock: its thread may be waiting for
    // the lock inside receive().
    std::unique_ptr<PipeReadabilityHandler> handler;
    {
        std::lock_guard guard(lock_);
        handler = std::move(handler_);
    }
    handler.reset();
    {
        std::lock_guard guard(lock_);
        stopped_ = true;
    }
    arrived_.notify_all();
}

void MCPLineReader::receive(std::string_view bytes) {
    bool queued = false;
    {
        std::lock_guard guard(lock_);
        if (storedFailure_) return;
        // Bytes already in the buffer hold no line feed; scanning only the new
        // ones keeps a long line arriving in many chunks linear.
        std::size_t scanFrom = buffer_.size();
        buffer_.append(bytes);
        std::size_t start = 0;
        for (std::size_t newline; (newline = buffer_.find('\n', std::max(start, scanFrom))) != std::string::npos;
             start = newline + 1) {
            if (newline - start > maximumLineBytes_) {
                fail();
                break;
            }
            std::string line = buffer_.substr(start, newline - start);
            std::size_t before = lines_.size();
            acceptLine(std::move(line));
            queued = queued || lines_.size() > before;
        }
        if (storedFailure_) {
            queued = true; // the failure itself wakes the consumer
        } else {
            buffer_.erase(0, start);
            if (buffer_.size() > maximumLineBytes_) {
                fail();
                queued = true;
            }
        }
    }
    if (queued) arrived_.notify_all();
}

void MCPLineReader::fail() {
    storedFailure_ = MCPLineReaderError{maximumLineBytes_};
    buffer_.clear();
    buffer_.shrink_to_fit();
    lines_.clear();
}

void MCPLineReader::acceptLine(std::string line) {
    if (!FileIO::isValidUTF8(line)) return;
    if (line.find_first_not_of(" \t") == std::string::npos) return;
    lines_.push_back(std::move(line));
}

std::optional<std::string> MCPLineReader::nextLine(Clock::time_point deadline) {
    // Sleeps until a line comes: a processor kept watching for the reply
    // would be taken from the server that writes it.
    std::unique_lock guard(lock_);
    while (lines_.empty()) {
        if (storedFailure_ || stopped_) return std::nullopt;
        if (arrived_.wait_until(guard, deadline) == std::cv_status::timeout && lines_.empty())
            return std::nullopt;
    }
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

std::optional<MCPLineReaderError> MCPLineReader::storedFailure() const {
    std::lock_guard guard(lock_);
    return storedFailure_;
}

bool MCPLineReader::isReading() const {
    std::lock_guard guard(lock_);
    return !stopped_;
}

std::size_t MCPLineReader::queuedLineCount() const {
    std::lock_guard guard(lock_);
    return lines_.size();
}

} // namespace velmo
