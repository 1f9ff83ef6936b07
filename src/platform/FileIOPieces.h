#pragma once

#include "platform/FileIO.h"

#include <functional>
#include <string_view>

namespace velmo::FileIO {

// A file's bytes handed over piece by piece, in order, to the sink it is
// called with; it may be called more than once and gives the same bytes
// each time. For a file of megabytes made from another (a pre-takeover
// snapshot in Base64) that is never held whole in memory.
using Pieces = std::function<void(const std::function<void(std::string_view)>& sink)>;

// writeAtomically of the bytes the pieces give.
void writeAtomically(const std::filesystem::path& path, const Pieces& pieces, mode_t mode = 0600,
                     Links links = Links::follow);

} // namespace velmo::FileIO
