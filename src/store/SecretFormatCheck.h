#pragma once

#include "workspace/SecretProvider.h"
#include "workspace/SecretRecordEnumerations.h"

#include <optional>
#include <string>

namespace velmo {

// What a key looks like before anyone is asked about it: present, of a
// plausible length without blanks, and with its provider's prefix.
struct SecretFormatCheck {
    SecretValidationStatus status = SecretValidationStatus::needsReview;
    std::string message;

    bool operator==(const SecretFormatCheck&) const = default;

    // The first rule that applies: missing, unusual, the provider's prefix,
    // else valid. The value is looked at trimmed.
    static SecretFormatCheck localValidationResult(const std::optional<std::string>& value, SecretProvider provider);
};

} // namespace velmo
