#pragma once

#include <optional>
#include <string>

namespace velmo::AppBrand {

// "Version 1.4 (27)", "Version 1.4" without a build number, and
// "Development build" without a short version.
std::string versionDisplay(const std::optional<std::string>& shortVersion, const std::optional<std::string>& build);

// The text for this build's own version (the project version and the
// VELMO_BUILD_NUMBER it was configured with).
std::string versionDisplay();

} // namespace velmo::AppBrand
