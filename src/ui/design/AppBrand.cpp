/*
 * Builds the version text from optional parts, or from the build's own macros.
 */
#include "ui/design/AppBrand.h"

namespace velmo::AppBrand {
namespace {

// Treats an empty macro like an absent one, so no text ends in "()".
std::optional<std::string> nonEmpty(const char* text) {
    if (!text || !*text) return std::nullopt;
    return std::string(text);
}

} // namespace

std::string versionDisplay(const std::optional<std::string>& shortVersion, const std::optional<std::string>& build) {
    // A build number alone is ignored: no version with build "27" still gives "Development build".
    if (!shortVersion) return "Development build";
    if (!build) return "Version " + *shortVersion;
    return "Version " + *shortVersion + " (" + *build + ")";
}

std::string versionDisplay() { return versionDisplay(nonEmpty(VELMO_SHORT_VERSION), nonEmpty(VELMO_BUILD_NUMBER)); }

} // namespace velmo::AppBrand
