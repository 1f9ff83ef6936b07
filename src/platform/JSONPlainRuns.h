#pragma once

#include "platform/JSONSpanScan.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace velmo {

// The long stretches of a line of JSON that hold no quote, backslash or
// control character and are UTF-8 on their own, found piece by piece while
// the line arrives. JSONSpanScan, given them, steps over them inside
// strings: a message of megabytes is then read again, once whole, only
// where its pieces left something to look at, mostly its last one.
class JSONPlainRuns {
public:
    // Shorter runs are not kept: stepping over them saves next to nothing.
    static constexpr std::size_t shortestRun = 4096;

    // `line` is the line so far: what an earlier call was given, and more.
    // Only the bytes past those are looked at.
    void extend(std::string_view line);
    // The runs found, positions from the line's start, in order and apart;
    // the tracker then starts over for a new line.
    std::vector<JSONSpanScan::Span> take();

private:
    // The run ends just before `end`, a byte that is no part of it.
    void closeRun(std::string_view line, std::size_t end);
    // Checks the run's bytes up to `end` for UTF-8.
    void checkUpTo(std::string_view line, std::size_t end);

    std::vector<JSONSpanScan::Span> runs_;
    std::size_t covered_ = 0;   // the bytes looked at
    std::size_t runStart_ = 0;  // just past the last quote, backslash or control character
    std::size_t checkedTo_ = 0; // the run is checked up to here, a character boundary
    bool runIsUTF8_ = true;
    bool uncheckedHigh_ = false; // some byte of the run past checkedTo_ is not ASCII
};

} // namespace velmo
