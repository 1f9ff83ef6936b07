#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace velmo {

// Text that may be part of a larger string it keeps alive, such as a value
// of megabytes inside the message line it came in: handed on, and cut
// further, without being copied out. The string it keeps never changes.
class TextSlice {
public:
    TextSlice() = default;
    // All of `text`.
    explicit TextSlice(std::string text);
    // All of the text `text` owns.
    explicit TextSlice(std::shared_ptr<const std::string> text);

    std::string_view view() const { return view_; }
    std::size_t size() const { return view_.size(); }
    bool empty() const { return view_.empty(); }

    // The part of this text from `start`, `length` bytes long (clamped to
    // what there is), keeping the same string.
    TextSlice part(std::size_t start, std::size_t length) const;

    friend bool operator==(const TextSlice& slice, std::string_view text) { return slice.view_ == text; }

private:
    std::shared_ptr<const std::string> text_;
    std::string_view view_;
};

} // namespace velmo
