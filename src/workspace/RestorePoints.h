#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

namespace velmo {

// The restore points under the workspace's backups folder: one per entry of
// each category folder, and for skills one per entry of each skill's folder.
// Hidden names never count. A missing folder holds 0; a folder that cannot
// be listed gives none; unreadable category folders count as empty. The
// settings and the sync popover show this one count.
std::optional<std::size_t> countRestorePoints(const std::filesystem::path& backups);

} // namespace velmo
