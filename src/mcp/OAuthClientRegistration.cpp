/*
 * Converts a client registration to and from its JSON record, leaving the treatment of optional
 * members to OAuthRecordJSON.
 */
#include "mcp/OAuthClientRegistration.h"

#include "mcp/OAuthRecordJSON.h"

namespace velmo {

nlohmann::json OAuthClientRegistration::toJSON() const {
    nlohmann::json object = {{"clientID", clientID}, {"registeredAt", Dates::iso8601(registeredAt)}};
    OAuthRecordJSON::put(object, "clientSecret", clientSecret);
    OAuthRecordJSON::put(object, "redirectURI", redirectURI);
    return object;
}

OAuthClientRegistration OAuthClientRegistration::fromJSON(const nlohmann::json& object) {
    using namespace OAuthRecordJSON;
    // The values follow the declaration order of the struct, not the order of keys in toJSON;
    // reordering the members would misplace them here.
    return {requiredString(object, "clientID"), optionalString(object, "clientSecret"),
            requiredDate(object, "registeredAt"), optionalString(object, "redirectURI")};
}

} // namespace velmo
