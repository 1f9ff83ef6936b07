#pragma once

#include "platform/Dates.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace velmo {

// The tokens of one sign-in. They live only in the keyring record.
struct OAuthTokens {
    std::string accessToken;
    std::optional<std::string> refreshToken;
    std::optional<Dates::TimePoint> expiresAt; // none: the server gave no lifetime
    std::optional<std::string> scope;

    bool operator==(const OAuthTokens&) const = default;

    // Keys "accessToken", "refreshToken", "expiresAt", "scope"; absent
    // members are left out.
    nlohmann::json toJSON() const;
    // Throws OAuthRecordJSON::Unreadable.
    static OAuthTokens fromJSON(const nlohmann::json& object);
};

} // namespace velmo
