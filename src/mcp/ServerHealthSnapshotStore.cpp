/*
 * Keeps health snapshots in one JSON document keyed by server identifier. save and remove each
 * take the document lock, load the whole map, change one entry and write the whole map back, so
 * even a small change rewrites the full file.
 */
#include "ServerHealthSnapshotStore.h"

#include "platform/DocumentLock.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "workspace/LossyDecodableDictionary.h"
#include "workspace/PersistenceCodec.h"

namespace velmo {

ServerHealthSnapshotStore::ServerHealthSnapshotStore(std::optional<std::filesystem::path> rootURL)
    : fileURL_(rootURL.value_or(Paths::defaultWorkspaceRoot()) / "server-health.json") {}

std::map<UUID, ServerHealthSnapshot> ServerHealthSnapshotStore::load() const {
    auto bytes = FileIO::readTextIfExists(fileURL_);
    if (!bytes) return {};
    const JSONDecoder decoder{DateStrategy::iso8601};
    auto stored = PersistenceCodec::decode<LossyDecodableDictionary<ServerHealthSnapshot>>(
        *bytes, decoder, fileURL_.filename().string());
    std::map<UUID, ServerHealthSnapshot> snapshots;
    // emplace keeps the first entry when two names parse to the same identifier.
    for (auto& [name, snapshot] : stored.values)
        if (auto id = UUID::parse(name)) snapshots.emplace(*id, std::move(snapshot));
    return snapshots;
}

void ServerHealthSnapshotStore::write(const std::map<UUID, ServerHealthSnapshot>& snapshots) const {
    FileIO::createDirectories(fileURL_.parent_path());
    std::map<std::string, ServerHealthSnapshot> payload;
    for (const auto& [id, snapshot] : snapshots) payload.emplace(id.text(), snapshot);
    JSONEncoder encoder = PersistenceCodec::makeEncoder(DateStrategy::iso8601);
    encoder.escapesSlashes = false;
    PersistenceCodec::write(payload, fileURL_, encoder);
}

void ServerHealthSnapshotStore::save(const ServerHealthSnapshot& snapshot, const UUID& serverID) const {
    // The lock has to come before the read: loading first would let another process write in
    // between, and its entry would then be overwritten from the older map.
    DocumentLock lock(fileURL_);
    auto snapshots = load();
    snapshots.insert_or_assign(serverID, snapshot);
    write(snapshots);
}

void ServerHealthSnapshotStore::remove(const UUID& serverID) const {
    DocumentLock lock(fileURL_);
    auto snapshots = load();
    // Erasing an identifier that is not in the map changes nothing.
    snapshots.erase(serverID);
    write(snapshots);
}

} // namespace velmo
