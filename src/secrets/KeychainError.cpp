/*
 * Turns a keyring status into the text shown to the user and into a verdict on whether a prompt
 * was involved.
 */
#include "secrets/KeychainError.h"

#include "platform/PlatformTerms.h"

namespace velmo {

namespace {

std::string describe(std::int32_t status, const std::optional<std::string>& platformMessage) {
    // An empty message counts as none, so the user reads the status number instead of a blank
    // error.
    if (platformMessage && !platformMessage->empty())
        return *platformMessage;
    return PlatformTerms::localize("Keychain operation failed with status " + std::to_string(status) + ".");
}

} // namespace

KeychainError::KeychainError(std::int32_t status, const std::optional<std::string>& platformMessage)
    : UserFacingError(describe(status, platformMessage)), status_(status) {}

bool KeychainError::needsApproval() const {
    return status_ == interactionNotAllowed || status_ == authorizationFailed || status_ == notAvailable ||
           status_ == userCancelled;
}

} // namespace velmo
