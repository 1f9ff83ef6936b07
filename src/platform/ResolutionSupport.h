#pragma once

// Small file and text helpers shared by command resolution and its probes.

#include <filesystem>
#include <string>
#include <string_view>

namespace velmo::ResolutionSupport {

// A regular file (links followed) that this process may execute.
bool isExecutableFile(const std::filesystem::path& path);

// Absolute (against the current working directory), with "." and ".."
// removed and no trailing separator.
std::filesystem::path standardized(const std::filesystem::path& path);

// Process output as text: invalid UTF-8 replaced, white space trimmed.
std::string decodedOutput(std::string_view bytes);

} // namespace velmo::ResolutionSupport
