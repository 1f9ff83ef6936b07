#include "mcp/LineBufferSpare.h"

#include <utility>

namespace velmo {

TextSlice LineBufferSpare::slice(std::string line) {
    if (line.capacity() > maximumBytes) return TextSlice(std::move(line));
    // Released from whichever thread lets go of the last slice.
    auto* text = new std::string(std::move(line));
    return TextSlice(std::shared_ptr<const std::string>(text, [kept = kept_](const std::string* released) {
        std::string buffer = std::move(*const_cast<std::string*>(released));
        delete released;
        std::lock_guard guard(kept->lock);
        kept->buffer = std::move(buffer);
    }));
}

std::string LineBufferSpare::take() {
    std::string buffer;
    {
        std::lock_guard guard(kept_->lock);
        buffer = std::exchange(kept_->buffer, std::string());
    }
    // Within its capacity: only what follows the line it held is cleared.
    if (!buffer.empty()) buffer.resize(buffer.capacity());
    return buffer;
}

} // namespace velmo
