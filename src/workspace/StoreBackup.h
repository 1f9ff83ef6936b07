#pragma once

#include "platform/Dates.h"

#include <filesystem>
#include <string_view>

namespace velmo {

// The rotating copies the prompt, project and profile stores take of their
// file before replacing it: <root>/backups/<category>/<stem>-<stamp>.<ext>,
// ten kept per category folder. A backup is a courtesy, so nothing here
// ever fails the save that asked for it.
namespace StoreBackup {

void snapshot(const std::filesystem::path& file, std::string_view category,
              const std::filesystem::path& rootURL, Dates::TimePoint now) noexcept;

// Keeps the ten entries of the folder with the newest modification dates.
void prune(const std::filesystem::path& folder) noexcept;

inline constexpr std::size_t keptBackupCount = 10;

} // namespace StoreBackup
} // namespace velmo
