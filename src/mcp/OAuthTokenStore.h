#pragma once

#include "mcp/OAuthClientRegistration.h"
#include "mcp/OAuthServerMetadata.h"
#include "mcp/OAuthTokens.h"
#include "platform/UUID.h"
#include "secrets/KeychainSecretStore.h"

#include <optional>
#include <string>

namespace velmo {

// What a sign-in to one remote server produced, kept in the keyring item
// "OAUTH_<server id>" beside the secrets, so that the application, routers
// and launchers all find it. No cache: every call goes to the keyring.
struct OAuthTokenStore {
    struct Record {
        OAuthClientRegistration registration;
        std::optional<OAuthTokens> tokens;
        std::optional<std::string> resource;      // the server URL signed in to
        std::optional<std::string> issuer;        // as the metadata gave it
        std::optional<std::string> tokenEndpoint; // as the metadata gave it

        bool operator==(const Record&) const = default;

        // Belongs to this server URL (exact text) and names its issuer and
        // token endpoint.
        bool matches(const std::string& resourceURL) const;
        // ... and they are still those of the discovered metadata.
        bool matches(const std::string& resourceURL, const OAuthServerMetadata& metadata) const;

        // One compact JSON object; absent members are left out.
        std::string jsonText() const;
        // None for text that is not such a record.
        static std::optional<Record> fromJSONText(std::string_view text);
    };

    KeychainSecretStore keychain;

    // "OAUTH_" and the id in upper case.
    static std::string accountName(const UUID& serverID);

    // Never fails: a keyring error or a damaged record reads as none, so
    // the server counts as not signed in.
    std::optional<Record> record(const UUID& serverID) const;
    // Replaces the whole record. Throws KeychainError.
    void save(const Record& record, const UUID& serverID) const;
    // No record is fine. Throws KeychainError.
    void remove(const UUID& serverID) const;
};

} // namespace velmo
