#pragma once

#include "store/SecretReadiness.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmo::SecretsPageContent {

// The page's filter by its option text ("All", "Global", "Scoped"); any
// other text shows every key, as "All" does.
enum class KeyFilter { all, global, scoped };
KeyFilter keyFilter(std::string_view option);
inline const std::vector<std::string> keyFilterOptions{"All", "Global", "Scoped"};

// Global keys allow every client (an empty list), scoped ones name some.
bool isDisplayed(KeyFilter filter, const std::vector<std::string>& allowedClients);

// "No API keys yet" under "All", else "No global keys", "No scoped keys".
std::string emptyStateTitle(std::string_view option);

// How a readiness badge is coloured.
enum class Tone { healthy, warning, error };
Tone readinessTone(SecretReadiness readiness);
// "healthy", "warning", "error": the theme colour's role name.
std::string_view toneRole(Tone tone);

} // namespace velmo::SecretsPageContent
