#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmo {

// A tool call's result as compact JSON text, which may be megabytes: kept
// inside the reply line it was cut from, so that it is passed on without
// being moved or copied out of it.
class MCPResultText {
public:
    // The whole of `text`.
    explicit MCPResultText(std::string text) : buffer_(std::move(text)), start_(0), size_(buffer_.size()) {}
    // `size` bytes of `buffer` from `start`, which must lie within it.
    MCPResultText(std::string buffer, std::size_t start, std::size_t size)
        : buffer_(std::move(buffer)), start_(start), size_(size) {}

    std::string_view view() const { return std::string_view(buffer_).substr(start_, size_); }
    std::size_t size() const { return size_; }

    bool operator==(std::string_view text) const { return view() == text; }

private:
    std::string buffer_;
    std::size_t start_;
    std::size_t size_;
};

} // namespace velmo
