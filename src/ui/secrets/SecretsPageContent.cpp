/*
 * Holds the key page's display rules as plain functions without state: which keys a filter shows,
 * what an empty list says and how a readiness is coloured. An option text becomes a KeyFilter once
 * and is then applied to each key, while a readiness goes through a Tone to a theme role name.
 */
#include "ui/secrets/SecretsPageContent.h"

#include "platform/Text.h"

namespace velmo::SecretsPageContent {

KeyFilter keyFilter(std::string_view option) {
    // The match is case-sensitive, so "global" in lower case shows all keys.
    if (option == "Global") return KeyFilter::global;
    if (option == "Scoped") return KeyFilter::scoped;
    return KeyFilter::all;
}

bool isDisplayed(KeyFilter filter, const std::vector<std::string>& allowedClients) {
    switch (filter) {
    case KeyFilter::all:
        return true;
    case KeyFilter::global:
        return allowedClients.empty();
    case KeyFilter::scoped:
        return !allowedClients.empty();
    }
    return true;
}

std::string emptyStateTitle(std::string_view option) {
    if (option == "All") return "No API keys yet";
    return "No " + Text::lowercased(option) + " keys";
}

Tone readinessTone(SecretReadiness readiness) {
    switch (readiness) {
    // Missing and expired are errors; the states that still call for attention are warnings, as is
    // a value outside the enum.
    case SecretReadiness::ready:
        return Tone::healthy;
    case SecretReadiness::missing:
    case SecretReadiness::expired:
        return Tone::error;
    case SecretReadiness::expiresSoon:
    case SecretReadiness::rotate:
    case SecretReadiness::review:
        return Tone::warning;
    }
    return Tone::warning;
}

std::string_view toneRole(Tone tone) {
    switch (tone) {
    case Tone::healthy:
        return "healthy";
    case Tone::warning:
        return "warning";
    case Tone::error:
        return "error";
    }
    return "warning";
}

} // namespace velmo::SecretsPageContent
