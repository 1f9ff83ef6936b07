#pragma once

#include "platform/Dates.h"
#include "workspace/SecretProvider.h"
#include "workspace/SecretRecordEnumerations.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// What the secret editor hands to AppStore::saveSecret: the metadata as
// typed, the value (empty: keep the stored one), and what to do once the
// editor has closed.
struct SecretDraft {
    std::string displayName{};
    SecretProvider provider = SecretProvider::custom;
    std::string name{};  // the keyring name, normalised by the store
    std::string value{}; // never trimmed: blanks count as typed
    SecretEnvironment lifecycleEnvironment = SecretEnvironment::personal;
    std::string owner{};
    std::string purpose{};
    std::string billingLabel{};
    std::vector<std::string> allowedClients{};
    std::string note{};
    std::optional<std::int64_t> rotationIntervalDays{};
    std::optional<Dates::TimePoint> expiresAt{};
    SecretSaveFollowUp followUp = SecretSaveFollowUp::saveOnly;
    // A metadata-only save of an existing secret.
    bool allowEmptyValue = false;
};

} // namespace velmo
