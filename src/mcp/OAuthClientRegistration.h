#pragma once

#include "platform/Dates.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace velmo {

// The client identity one authorization server issued to Velmo.
struct OAuthClientRegistration {
    std::string clientID;
    std::optional<std::string> clientSecret;
    Dates::TimePoint registeredAt;
    std::optional<std::string> redirectURI; // exactly as registered

    bool operator==(const OAuthClientRegistration&) const = default;

    // Keys "clientID", "clientSecret", "registeredAt", "redirectURI"; absent
    // members are left out.
    nlohmann::json toJSON() const;
    // Throws OAuthRecordJSON::Unreadable.
    static OAuthClientRegistration fromJSON(const nlohmann::json& object);
};

} // namespace velmo
