#pragma once

#include "mcp/TextSlice.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace velmo {

// The buffer of the last long line a reader handed on, back once the line's
// last slice is gone, so that the next long line is read into memory that
// is neither allocated nor cleared again (clearing a megabyte costs what
// copying one does). One buffer, and none past maximumBytes, is kept.
class LineBufferSpare {
public:
    static constexpr std::size_t maximumBytes = 4 << 20;

    // `line` as a slice whose buffer comes back here once released.
    TextSlice slice(std::string line);
    // The buffer that came back, its size all the room it has; empty when
    // none did.
    std::string take();

private:
    struct Kept {
        std::mutex lock;
        std::string buffer;
    };
    std::shared_ptr<Kept> kept_ = std::make_shared<Kept>();
};

} // namespace velmo
