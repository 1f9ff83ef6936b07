#pragma once

#include "platform/Dates.h"
#include "platform/UUID.h"
#include "workspace/JSONCoding.h"
#include "workspace/SecretProvider.h"
#include "workspace/SecretRecordEnumerations.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// The values a ManagedSecret is built from, in the record's field order. The
// defaults are the ones a stored record gets for a key it lacks, so a draft
// that sets only environmentName is a complete manual, personal key.
struct ManagedSecretFields {
    UUID id = UUID::generate();
    std::string displayName{};
    std::string environmentName{};
    SecretProvider provider = SecretProvider::custom;
    SecretEnvironment lifecycleEnvironment = SecretEnvironment::personal;
    std::string owner{};
    std::string purpose{};
    std::string billingLabel{};
    std::vector<std::string> allowedClients{};  // empty: every client
    std::string note{};
    SecretSource source = SecretSource::manual;
    SecretValidationStatus validationStatus = SecretValidationStatus::notChecked;
    std::optional<Dates::TimePoint> lastValidatedAt{};
    std::string validationMessage{};
    std::optional<std::int64_t> rotationIntervalDays{};
    std::optional<Dates::TimePoint> lastRotatedAt{};
    std::optional<Dates::TimePoint> expiresAt{};
    std::optional<Dates::TimePoint> lastUsedAt{};
    std::optional<Dates::TimePoint> lastFailureAt{};
    std::string lastFailureMessage{};
    Dates::TimePoint createdAt = std::chrono::system_clock::now();
    Dates::TimePoint updatedAt = std::chrono::system_clock::now();

    bool operator==(const ManagedSecretFields&) const = default;
};

// Everything about a secret but its value, which lives in the keyring under
// environmentName. One element of api-keys.json.
//
// Every record is built through the normalising constructor, decoding
// included: environmentName is trimmed and upper-cased, displayName trimmed
// and never empty, the free texts trimmed, allowedClients in code-point order.
// The fields stay public; a field changed afterwards is not normalised again.
struct ManagedSecret : ManagedSecretFields {
    explicit ManagedSecret(ManagedSecretFields fields);

    // Base (last rotation, else creation) plus the interval in calendar days
    // of the local time zone; none without a positive interval.
    std::optional<Dates::TimePoint> nextRotationDueAt() const;
    bool isRotationDue(Dates::TimePoint now = std::chrono::system_clock::now()) const;
    // Expires after now and within the next 14 calendar days.
    bool isExpiringSoon(Dates::TimePoint now = std::chrono::system_clock::now()) const;

    // All 22 keys; the optional dates and rotationIntervalDays only when
    // set. Dates as ISO-8601 text, the id in upper case.
    nlohmann::json toJSON(const JSONEncoder& encoder) const;
    // Throws DecodingError when environmentName is missing or null,
    // a present key has the wrong type, or an enumeration text is unknown.
    static ManagedSecret fromJSON(const nlohmann::json& json, const JSONDecoder& decoder);

    bool operator==(const ManagedSecret&) const = default;
};

} // namespace velmo
