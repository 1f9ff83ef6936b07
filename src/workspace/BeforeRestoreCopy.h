#pragma once

#include <filesystem>
#include <string_view>

namespace velmo {

// The copy a restore keeps of the file it is about to replace,
// "before-restore-<UUID>.snapshot" in the client's backup folder, so that
// changes made since the backup survive the restore. A file of megabytes
// restored again and again must not fill the disk: a copy is made only of
// bytes that no file of the folder holds already, and only the newest ten
// such copies stay (the backups and the original are not counted).
namespace BeforeRestoreCopy {

// Keeps `bytes` in `folder` unless a file there holds them already;
// whether a copy was written. Throws when the copy cannot be written.
bool keep(const std::filesystem::path& folder, std::string_view bytes);

// Whether the entry is one of these copies.
bool isCopy(const std::filesystem::path& entry);

} // namespace BeforeRestoreCopy
} // namespace velmo
