/*
 * Makes slices that share ownership of one string instead of copying its bytes.
 */
#include "mcp/TextSlice.h"

namespace velmo {

TextSlice::TextSlice(std::string text) : TextSlice(std::make_shared<const std::string>(std::move(text))) {}

// view_ reads text_, which is set first because it is declared first; the pointer must not be
// null.
TextSlice::TextSlice(std::shared_ptr<const std::string> text) : text_(std::move(text)), view_(*text_) {}

TextSlice TextSlice::part(std::size_t start, std::size_t length) const {
    TextSlice slice;
    slice.text_ = text_;
    // substr throws for a start past the end, so start 9 in 5 bytes becomes 5 and gives an empty
    // slice.
    slice.view_ = view_.substr(std::min(start, view_.size()), length);
    return slice;
}

} // namespace velmo
