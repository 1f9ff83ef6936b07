#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The last bytes a child wrote to its standard error, for the sentence that
// tells the user why a server would not start. Bounded, so a chatty server
// costs nothing; written by the pipe's reader thread, read by the probe.
class StderrTail {
public:
    static constexpr std::size_t limit = 4096;

    void append(std::string_view bytes);

    // The last `maxLines` non-blank lines joined by single spaces, with
    // every value of `redacting` replaced by "••••". None when nothing
    // remains, or when the kept bytes are not valid UTF-8 (the cut fell
    // inside a character).
    std::optional<std::string> summary(const std::vector<std::string>& redacting, std::size_t maxLines) const;

private:
    mutable std::mutex lock_;
    std::string buffer_;
};

} // namespace velmo
