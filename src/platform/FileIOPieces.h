#pragma once

#include "platform/FileIO.h"

#include <functional>
#include <string_view>

namespace velmo::FileIO {

// writeAtomically of the bytes the pieces give.
void writeAtomically(const std::filesystem::path& path, const Pieces& pieces, mode_t mode = 0600,
                     Links links = Links::follow);

// prepareReplacement of the bytes the pieces give; they must stay valid
// until the commit.
PendingReplacement prepareReplacement(const std::filesystem::path& path, const Pieces& pieces, mode_t mode = 0600,
                                      Links links = Links::follow);

} // namespace velmo::FileIO
