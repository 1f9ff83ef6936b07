#pragma once

#include "platform/UserFacingError.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmo {

// A failed keyring operation. The status keeps the keychain's numbering so
// that callers tell "approval needed" from "broken" the same way everywhere;
// the text is the keyring's own explanation when it gave one.
class KeychainError : public UserFacingError {
public:
    static constexpr std::int32_t itemNotFound = -25300;
    static constexpr std::int32_t interactionNotAllowed = -25308;
    static constexpr std::int32_t authorizationFailed = -25293;
    static constexpr std::int32_t notAvailable = -25291;
    static constexpr std::int32_t userCancelled = -128;
    static constexpr std::int32_t invalidParameter = -50;
    static constexpr std::int32_t noDefaultKeychain = -25307;
    static constexpr std::int32_t internalComponent = -2070;

    explicit KeychainError(std::int32_t status, const std::optional<std::string>& platformMessage = std::nullopt);

    std::int32_t status() const { return status_; }
    // The statuses that mean the user has to answer (or refused) a prompt.
    bool needsApproval() const;

private:
    std::int32_t status_;
};

} // namespace velmo
