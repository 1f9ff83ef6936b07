/*
 * Turns a sync record into its JSON object and back, maps an old client name to the current one,
 * and hashes records. toJSON and fromJSON share their member names, so a member renamed in one
 * must be renamed in the other. Dates go through the encoder and decoder passed in, which have to
 * agree on the format. fromJSON keeps the name as stored; applying canonicalClientName is a
 * separate step.
 */
#include "adapters/ClientSyncRecord.h"

#include "workspace/HashCombine.h"

#include <algorithm>

namespace velmo {

nlohmann::json ClientSyncRecord::toJSON(const JSONEncoder& encoder) const {
    nlohmann::json object{
        {"backupCount", backupCount},
        {"clientName", clientName},
        {"configurationPath", configurationPath},
        {"deployedServerNames", deployedServerNames},
        {"lastResult", lastResult},
    };
    if (lastSuccessfulSyncAt) object["lastSuccessfulSyncAt"] = encoder.encodeDate(*lastSuccessfulSyncAt);
    if (synchronizedHash) object["synchronizedHash"] = *synchronizedHash;
    if (managedSectionDigest) object["managedSectionDigest"] = *managedSectionDigest;
    return object;
}

ClientSyncRecord ClientSyncRecord::fromJSON(const nlohmann::json& value, const JSONDecoder& decoder) {
    const auto& object = JSONFields::requireObject(value, "A client sync record");
    ClientSyncRecord record;
    // The one member without a fallback: a record lacking its path, names, result or count still
    // loads, with empty text, an empty list or 0.
    record.clientName = JSONFields::required<std::string>(object, "clientName", decoder);
    record.configurationPath =
        JSONFields::valueOr<std::string>(object, "configurationPath", decoder, {});
    record.lastSuccessfulSyncAt =
        JSONFields::optional<Dates::TimePoint>(object, "lastSuccessfulSyncAt", decoder);
    record.synchronizedHash = JSONFields::optional<std::string>(object, "synchronizedHash", decoder);
    record.managedSectionDigest =
        JSONFields::optional<std::string>(object, "managedSectionDigest", decoder);
    record.deployedServerNames = JSONFields::valueOr<std::vector<std::string>>(
        object, "deployedServerNames", decoder, {});
    // Equality and hash both depend on element order, so ["b","a"] and ["a","b"] must load alike.
    // toJSON doesn't sort.
    std::sort(record.deployedServerNames.begin(), record.deployedServerNames.end());
    record.lastResult = JSONFields::valueOr<std::string>(object, "lastResult", decoder, {});
    record.backupCount = JSONFields::valueOr<std::int64_t>(object, "backupCount", decoder, 0);
    return record;
}

// The match is exact: "windsurf" comes back unchanged.
std::string ClientSyncRecord::canonicalClientName(std::string_view clientName) {
    return clientName == "Windsurf" ? std::string("Devin Desktop") : std::string(clientName);
}

} // namespace velmo

std::size_t std::hash<velmo::ClientSyncRecord>::operator()(
    const velmo::ClientSyncRecord& record) const noexcept {
    std::size_t seed = 0;
    velmo::HashCombine::add(seed, record.clientName);
    velmo::HashCombine::add(seed, record.configurationPath);
    // Presence is mixed in first, so that no date and a date with tick count 0 feed the hash
    // differently.
    velmo::HashCombine::add(seed, record.lastSuccessfulSyncAt.has_value());
    if (record.lastSuccessfulSyncAt)
        velmo::HashCombine::add(seed, record.lastSuccessfulSyncAt->time_since_epoch().count());
    velmo::HashCombine::add(seed, record.synchronizedHash);
    velmo::HashCombine::add(seed, record.managedSectionDigest);
    velmo::HashCombine::add(seed, record.deployedServerNames);
    velmo::HashCombine::add(seed, record.lastResult);
    velmo::HashCombine::add(seed, record.backupCount);
    return seed;
}
