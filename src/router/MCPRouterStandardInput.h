#pragma once

#include "platform/JSONPlainRuns.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Lines from the router's standard input, without their terminators (a
// line feed, or a carriage return and a line feed), of any length. A read
// blocked on the descriptor is woken through an eventfd, since closing the
// descriptor would not end it.
class MCPRouterStandardInput {
public:
    explicit MCPRouterStandardInput(int fd);
    ~MCPRouterStandardInput();
    MCPRouterStandardInput(const MCPRouterStandardInput&) = delete;
    MCPRouterStandardInput& operator=(const MCPRouterStandardInput&) = delete;

    // The next line, valid until the following call; none at the end of
    // input, on a read error or once wake() was called. A last line
    // without a terminator still counts.
    std::optional<std::string_view> nextLine();
    // The plain runs of that line (JSONPlainRuns), found while it came in
    // pieces; valid as long as the line.
    std::span<const JSONSpanScan::Span> plainRuns() const { return lineRuns_; }

    // A long line, with the buffer it was read into.
    struct KeptLine {
        std::shared_ptr<const std::string> storage;
        std::string_view line; // in storage
    };
    // The line handed out last, when it is long, moved out with its buffer
    // rather than copied, for as long as its holder needs it; reading goes
    // on in the buffer a line kept earlier gave back, if any. None for a
    // short line, which is cheap to copy.
    std::optional<KeptLine> keepLongLine();
    // From any thread; nextLine returns none from then on.
    void wake();

    // The descriptor read, to watch for more input while nobody reads.
    int fd() const { return fd_; }
    // Whether nextLine would answer without reading: a whole line read
    // already, or the end of the input.
    bool hasBufferedInput() const;

private:
    struct SpareBuffer;

    std::optional<std::string_view> takeLine();
    void handOut(std::size_t lineStart, std::size_t length);
    // False when there is nothing more to read.
    bool fill();

    const int fd_;
    const int wakeFD_;
    // Read into directly: its size is what was allocated, of which the
    // first `filled_` bytes were read. It keeps the size of the longest
    // line so far, so a message like the one before needs no new memory.
    std::string buffer_;
    std::size_t filled_ = 0;
    std::size_t start_ = 0;   // where the next line begins in buffer_
    std::size_t scanned_ = 0; // buffer_ holds no line feed before this
    // Of the line from start_ on, looked at piece by piece as it comes.
    JSONPlainRuns pendingRuns_;
    std::vector<JSONSpanScan::Span> lineRuns_;
    std::size_t lineStart_ = 0; // the line handed out last
    std::size_t lineLength_ = 0;
    const std::shared_ptr<SpareBuffer> spare_;
    bool ended_ = false;
};

} // namespace velmo
