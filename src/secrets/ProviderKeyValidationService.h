#pragma once

#include "platform/Dates.h"
#include "workspace/SecretProvider.h"
#include "workspace/SecretRecordEnumerations.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

struct HTTPRequest;

struct ProviderKeyValidationResult {
    SecretValidationStatus status = SecretValidationStatus::needsReview; // valid or needsReview only
    std::string message;
    std::optional<Dates::TimePoint> expiresAt; // only Cloudflare reports one

    bool operator==(const ProviderKeyValidationResult&) const = default;
};

// Checks a key against its provider with one free, read-only request (a
// model listing, the caller's own user record, a token verification). Every
// outcome is a result; nothing is thrown, retried or stored. Blocks the
// calling thread for at most 15 seconds.
class ProviderKeyValidationService {
public:
    // `baseURLOverride` replaces every provider's API host (scheme, host and
    // port); tests aim it at a loopback server.
    explicit ProviderKeyValidationService(std::optional<std::string> baseURLOverride = std::nullopt);

    ProviderKeyValidationResult validate(SecretProvider provider, const std::string& value) const;

private:
    std::optional<HTTPRequest> request(SecretProvider provider, const std::string& value) const;
    static std::optional<Dates::TimePoint> cloudflareExpiration(std::string_view body);

    std::optional<std::string> baseURLOverride_;
};

} // namespace velmo
