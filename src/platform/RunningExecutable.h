#pragma once

#include <filesystem>
#include <optional>

namespace velmo {

// The file of the program this process runs (from /proc/self/exe), or none
// when the system does not tell it.
std::optional<std::filesystem::path> runningExecutable();

} // namespace velmo
