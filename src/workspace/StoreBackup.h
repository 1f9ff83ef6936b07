#pragma once

#include "platform/Dates.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace velmo {

// The rotating copies the prompt, project and profile stores take of their
// file before replacing it: <root>/backups/<category>/<stem>-<stamp>.<ext>,
// ten kept per category folder; the client and Codex backups rotate by the
// same rule. A backup is a courtesy, so nothing here ever fails the save
// that asked for it.
namespace StoreBackup {

void snapshot(const std::filesystem::path& file, std::string_view category,
              const std::filesystem::path& rootURL, Dates::TimePoint now) noexcept;

// Which entries of a folder take part in the rotation; the others are
// neither counted nor removed. None: every entry.
using RotatingEntry = std::function<bool(const std::filesystem::path&)>;

// Keeps the ten rotating entries of the folder with the newest modification
// dates. Client folders also hold the pre-takeover original and the copies
// that restore and unwire keep, which must outlive any number of backups.
void prune(const std::filesystem::path& folder, const RotatingEntry& isRotating = {}) noexcept;

// The files that are not hidden and whose extension is `extension` (no
// dot): the timestamped backups of a client's file.
RotatingEntry visibleFilesWithExtension(std::string extension);

inline constexpr std::size_t keptBackupCount = 10;

} // namespace StoreBackup
} // namespace velmo
