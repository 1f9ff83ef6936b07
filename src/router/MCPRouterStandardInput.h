#pragma once

#include "mcp/LineBufferSpare.h"
#include "mcp/TextSlice.h"

#include <optional>
#include <string>
#include <string_view>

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

    // The next line; none at the end of input, on a read error or once
    // wake() was called. A last line without a terminator still counts. A
    // line longer than one read is handed on in the buffer it was read
    // into; a shorter one is copied.
    std::optional<TextSlice> nextLine();
    // From any thread; nextLine returns none from then on.
    void wake();

    // The descriptor read, to watch for more input while nobody reads.
    int fd() const { return fd_; }
    // Whether nextLine would answer without reading: a whole line read
    // already, or the end of the input.
    bool hasBufferedInput() const;

private:
    std::optional<TextSlice> takeLine();
    // The line at [start_, start_ + length) as text of its own, once the
    // `consumed` bytes from start_ (the line and its terminator) are taken.
    TextSlice cutLine(std::size_t length, std::size_t consumed);
    // False when there is nothing more to read.
    bool fill();

    const int fd_;
    const int wakeFD_;
    // Read into directly: its size is what was allocated, of which the
    // first `filled_` bytes were read.
    std::string buffer_;
    std::size_t longLineBytes_ = 0; // the last line handed on in its buffer, terminator included
    LineBufferSpare spare_;
    std::size_t filled_ = 0;
    std::size_t start_ = 0;   // where the next line begins in buffer_
    std::size_t scanned_ = 0; // buffer_ holds no line feed before this
    bool ended_ = false;
};

} // namespace velmo
