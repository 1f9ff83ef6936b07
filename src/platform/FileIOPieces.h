#pragma once

#include "platform/FileIO.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmo::FileIO {

// writeAtomically of the bytes the pieces give.
void writeAtomically(const std::filesystem::path& path, const Pieces& pieces, mode_t mode = 0600,
                     Links links = Links::follow);

// prepareReplacement of the bytes the pieces give; they must stay valid
// until the commit.
PendingReplacement prepareReplacement(const std::filesystem::path& path, const Pieces& pieces, mode_t mode = 0600,
                                      Links links = Links::follow);

// The same for the file `name` in a folder held since it was checked: the
// write goes into that folder whatever its path leads to meanwhile, and the
// commit refuses to replace anything once the path leads elsewhere.
PendingReplacement prepareReplacementIn(std::shared_ptr<const HeldFolder> folder, const std::string& name,
                                        const Pieces& pieces, mode_t mode);

} // namespace velmo::FileIO
