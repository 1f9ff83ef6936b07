/*
 * Reduces a secret's dates, its validation status and its presence in the keyring to one state,
 * then words that state as a label and a sentence. The caller supplies the result of the keyring
 * lookup and the time.
 */
#include "store/SecretReadiness.h"

#include "platform/PlatformTerms.h"

namespace velmo::SecretReadinesses {

SecretReadiness of(const ManagedSecret& secret, bool inKeychain, Dates::TimePoint now)
{
    if (!inKeychain)
        return SecretReadiness::missing;
    // An expiry equal to now already counts as expired. A date that has passed returns here and
    // never reaches the expiring-soon test.
    if (secret.expiresAt && *secret.expiresAt <= now)
        return SecretReadiness::expired;
    if (secret.isExpiringSoon(now))
        return SecretReadiness::expiresSoon;
    if (secret.isRotationDue(now))
        return SecretReadiness::rotate;
    // Reached only when a value is present and no date needs attention, so a pending review never
    // hides one of those states.
    if (secret.validationStatus == SecretValidationStatus::needsReview)
        return SecretReadiness::review;
    return SecretReadiness::ready;
}

std::string_view label(SecretReadiness readiness)
{
    switch (readiness) {
    case SecretReadiness::missing:
        return "Missing";
    case SecretReadiness::expired:
        return "Expired";
    case SecretReadiness::expiresSoon:
        return "Expires soon";
    case SecretReadiness::rotate:
        return "Rotate";
    case SecretReadiness::review:
        return "Review";
    case SecretReadiness::ready:
        return "Ready";
    }
    // Every enumerator returns above, so only a value outside the enumeration gets this empty
    // view.
    return {};
}

std::string help(SecretReadiness readiness)
{
    switch (readiness) {
    case SecretReadiness::missing:
        return PlatformTerms::localize("No value found in macOS Keychain.");
    case SecretReadiness::expired:
        return "The recorded provider expiry date has passed.";
    case SecretReadiness::expiresSoon:
        return "The recorded provider expiry date is within 14 days.";
    case SecretReadiness::rotate:
        return "Rotation reminder is due.";
    case SecretReadiness::review:
        return "Key needs review.";
    case SecretReadiness::ready:
        return PlatformTerms::localize("Value exists in macOS Keychain.");
    }
    return {};
}

} // namespace velmo::SecretReadinesses
