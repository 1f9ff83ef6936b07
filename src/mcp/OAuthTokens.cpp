/*
 * Converts the tokens to and from a JSON object, with the access token mandatory and the other
 * members optional.
 */
#include "mcp/OAuthTokens.h"

#include "mcp/OAuthRecordJSON.h"

namespace velmo {

nlohmann::json OAuthTokens::toJSON() const {
    nlohmann::json object = {{"accessToken", accessToken}};
    OAuthRecordJSON::put(object, "refreshToken", refreshToken);
    OAuthRecordJSON::put(object, "expiresAt", expiresAt);
    OAuthRecordJSON::put(object, "scope", scope);
    return object;
}

OAuthTokens OAuthTokens::fromJSON(const nlohmann::json& object) {
    using namespace OAuthRecordJSON;
    // The values fill the fields by position. Refresh token and scope share a type, so swapping
    // them would still compile.
    return {requiredString(object, "accessToken"), optionalString(object, "refreshToken"),
            optionalDate(object, "expiresAt"), optionalString(object, "scope")};
}

} // namespace velmo
