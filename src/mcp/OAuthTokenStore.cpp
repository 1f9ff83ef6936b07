/*
 * Keeps one sign-in record per server as JSON text in the keyring. Saving goes from the record
 * through jsonText to the keychain under the account name; reading goes back through fromJSONText.
 * Reading turns failures into none, while saving and removing let keychain errors reach the
 * caller.
 */
#include "mcp/OAuthTokenStore.h"

#include "mcp/OAuthRecordJSON.h"
#include "platform/JSONDepth.h"
#include "platform/JSONText.h"

#include <nlohmann/json.hpp>

namespace velmo {

// An absent resource never equals the URL. An issuer or endpoint that is absent or empty fails
// too, so a record without them matches no server.
bool OAuthTokenStore::Record::matches(const std::string& resourceURL) const {
    return resource == resourceURL && issuer && !issuer->empty() && tokenEndpoint && !tokenEndpoint->empty();
}

bool OAuthTokenStore::Record::matches(const std::string& resourceURL, const OAuthServerMetadata& metadata) const {
    // The shorter check must come first: it proves that issuer and tokenEndpoint hold values
    // before they are dereferenced.
    return matches(resourceURL) && *issuer == metadata.issuer && *tokenEndpoint == metadata.tokenEndpoint;
}

std::string OAuthTokenStore::Record::jsonText() const {
    nlohmann::json object = {{"registration", registration.toJSON()}};
    if (tokens) object["tokens"] = tokens->toJSON();
    OAuthRecordJSON::put(object, "resource", resource);
    OAuthRecordJSON::put(object, "issuer", issuer);
    OAuthRecordJSON::put(object, "tokenEndpoint", tokenEndpoint);
    return JSONText::compact(object);
}

std::optional<OAuthTokenStore::Record> OAuthTokenStore::Record::fromJSONText(std::string_view text) {
    const nlohmann::json object = JSONDepth::parseBoundedOrDiscarded(text);
    if (object.is_discarded() || !object.is_object() || !object.contains("registration")) return std::nullopt;
    try {
        Record record{OAuthClientRegistration::fromJSON(object.at("registration")), std::nullopt,
                      OAuthRecordJSON::optionalString(object, "resource"),
                      OAuthRecordJSON::optionalString(object, "issuer"),
                      OAuthRecordJSON::optionalString(object, "tokenEndpoint")};
        // A registration without tokens is still a valid record, and null tokens read the same as
        // absent ones.
        if (object.contains("tokens") && !object.at("tokens").is_null())
            record.tokens = OAuthTokens::fromJSON(object.at("tokens"));
        return record;
    } catch (const OAuthRecordJSON::Unreadable&) {
        // One unreadable member anywhere, the nested registration or tokens included, drops the
        // whole record rather than yielding a partial one.
        return std::nullopt;
    }
}

std::string OAuthTokenStore::accountName(const UUID& serverID) {
    return "OAUTH_" + serverID.text();
}

std::optional<OAuthTokenStore::Record> OAuthTokenStore::record(const UUID& serverID) const {
    try {
        const auto text = keychain.value(accountName(serverID));
        if (!text) return std::nullopt;
        return Record::fromJSONText(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void OAuthTokenStore::save(const Record& record, const UUID& serverID) const {
    keychain.save(accountName(serverID), record.jsonText());
}

void OAuthTokenStore::remove(const UUID& serverID) const {
    keychain.remove(accountName(serverID));
}

} // namespace velmo
