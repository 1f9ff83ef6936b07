#pragma once

#include "workspace/SecretProvider.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmo::SecretProviderLooks {

// The variable name a new key of the provider starts with; empty for custom.
std::string_view presetVariable(SecretProvider provider);
// True for the eight preset names, the empty text included.
bool isPresetVariable(std::string_view name);

// The accent of the provider's inspector tile: a theme colour by its role
// name, or a fixed opaque sRGB colour.
struct Tint {
    std::string_view themeRole; // empty: use the components
    double red = 0;
    double green = 0;
    double blue = 0;
};
Tint tint(SecretProvider provider);

// "Open Claude Console"; none for a provider without a key page.
std::optional<std::string> dashboardButtonTitle(SecretProvider provider);

} // namespace velmo::SecretProviderLooks
