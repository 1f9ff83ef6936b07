/*
 * Maps a profile to and from a JSON object, using the same six keys in both directions.
 */
#include "libraries/CanonicalProfile.h"

namespace velmo {

CanonicalProfile CanonicalProfile::fromJSON(const nlohmann::json& value, const JSONDecoder& decoder) {
    const auto& object = JSONFields::requireObject(value, "A profile");
    // Starts from the member defaults, which absent keys leave in place: without an id the profile
    // keeps a freshly generated one, so reading the same text twice gives two ids, and without
    // updatedAt it keeps the current time.
    CanonicalProfile profile;
    if (auto id = JSONFields::optional<UUID>(object, "id", decoder)) profile.id = *id;
    profile.name = JSONFields::valueOr<std::string>(object, "name", decoder, "");
    profile.summary = JSONFields::valueOr<std::string>(object, "summary", decoder, "");
    profile.serverNames = JSONFields::valueOr<std::vector<std::string>>(object, "serverNames", decoder, {});
    profile.isActive = JSONFields::valueOr<bool>(object, "isActive", decoder, false);
    if (auto updated = JSONFields::optional<Dates::TimePoint>(object, "updatedAt", decoder)) {
        profile.updatedAt = *updated;
    }
    return profile;
}

nlohmann::json CanonicalProfile::toJSON(const JSONEncoder& encoder) const {
    return nlohmann::json{
        {"id", JSONCoding<UUID>::encode(id, encoder)},
        {"name", name},
        {"summary", summary},
        {"serverNames", serverNames},
        {"isActive", isActive},
        {"updatedAt", encoder.encodeDate(updatedAt)},
    };
}

} // namespace velmo
