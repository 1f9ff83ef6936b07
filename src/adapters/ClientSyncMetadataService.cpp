/*
 * Keeps one sync record per client in a JSON file under the workspace root, and uses the records
 * to tell which client files have changed since. The three public record methods differ in the
 * outcome they pass to record, which re-reads the store, replaces the client's entry and saves.
 * The digest stored there is the baseline that externallyChangedClients compares the live file
 * with; adoptMissingBaselines fills it in for records that have none. Both writers hold the
 * document lock from load to save, while externallyChangedClients reads without it.
 */
#include "adapters/ClientSyncMetadataService.h"

#include "adapters/ManagedSectionDigest.h"
#include "platform/Digest.h"
#include "platform/DocumentLock.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "workspace/LossyDecodableArray.h"
#include "workspace/PersistenceCodec.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace velmo {

namespace {

constexpr std::string_view storeFileName = "client-sync.json";

// A missing date counts as the distant past.
bool isLater(const ClientSyncRecord& candidate, const ClientSyncRecord& kept) {
    if (!candidate.lastSuccessfulSyncAt) return false;
    return !kept.lastSuccessfulSyncAt || *candidate.lastSuccessfulSyncAt > *kept.lastSuccessfulSyncAt;
}

// The client file as it is now: its bytes (none when it cannot be read, so
// an unreadable file never fails the bookkeeping) and its entries (none
// unless the bytes are UTF-8 text).
struct ClientFileState {
    std::string bytes;
    ManagedSectionDigest::EntryMap entries;
};

// Bytes and entries come from a single read, so the hash and the digest made from them describe
// the same content even if the file changes meanwhile.
ClientFileState currentState(const std::filesystem::path& location) {
    ClientFileState state;
    try {
        state.bytes = FileIO::readIfExists(location).value_or(std::string());
    } catch (const std::exception&) {
        return state;
    }
    // Bytes that are not UTF-8 are still returned and hashed; the entry list alone stays empty.
    if (FileIO::isValidUTF8(state.bytes)) state.entries = ManagedSectionDigest::entries(state.bytes, location);
    return state;
}

// The error_code overload reports a path that cannot be checked as absent instead of throwing, so
// one such record does not stop the loop over the others.
bool fileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

ClientSyncMetadataService::ClientSyncMetadataService(std::optional<std::filesystem::path> rootURL,
                                                     Clock clock)
    : rootURL_(rootURL ? std::move(*rootURL) : Paths::defaultWorkspaceRoot()),
      clock_(std::move(clock)) {}

std::string ClientSyncMetadataService::resultText(Outcome outcome) {
    switch (outcome) {
    case Outcome::verified:
        return "Verified";
    case Outcome::unwired:
        return "Unwired";
    case Outcome::restored:
        return "Restored";
    }
    return {};
}

std::filesystem::path ClientSyncMetadataService::storeURL() const { return rootURL_ / storeFileName; }

// A store that does not exist yet gives an empty map. Takes no lock itself: a caller that means to
// save the result must already hold it, or it may overwrite a record written in between.
std::map<std::string, ClientSyncRecord> ClientSyncMetadataService::load() const {
    const std::optional<std::string> bytes = FileIO::readIfExists(storeURL());
    if (!bytes) return {};
    const JSONDecoder decoder{DateStrategy::iso8601};
    auto stored = PersistenceCodec::decode<LossyDecodableArray<ClientSyncRecord>>(
        *bytes, decoder, storeFileName);
    std::map<std::string, ClientSyncRecord> records;
    for (ClientSyncRecord& record : stored.elements) {
        // Done before the lookup, so that two stored spellings with the same canonical name meet
        // under one key. The later sync then wins; on equal or missing dates the record read first
        // stays.
        record.clientName = ClientSyncRecord::canonicalClientName(record.clientName);
        const auto kept = records.find(record.clientName);
        if (kept == records.end())
            records.emplace(record.clientName, std::move(record));
        else if (isLater(record, kept->second))
            kept->second = std::move(record);
    }
    return records;
}

// Writes the whole map, so the caller must pass all records, not just the changed one.
void ClientSyncMetadataService::save(const std::map<std::string, ClientSyncRecord>& records) const {
    FileIO::createDirectories(rootURL_);
    std::vector<ClientSyncRecord> sorted;
    sorted.reserve(records.size());
    for (const auto& entry : records) sorted.push_back(entry.second);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& left, const auto& right) {
        return left.clientName < right.clientName;
    });
    PersistenceCodec::write(sorted, storeURL(), PersistenceCodec::makeEncoder(DateStrategy::iso8601));
}

ClientSyncRecord ClientSyncMetadataService::recordSuccessfulSync(
    std::string_view clientName, const std::filesystem::path& configurationURL,
    std::int64_t backupCount) const {
    return record(clientName, configurationURL, backupCount, Outcome::verified);
}

ClientSyncRecord ClientSyncMetadataService::recordUnwired(std::string_view clientName,
                                                          const std::filesystem::path& configurationURL,
                                                          std::int64_t backupCount) const {
    return record(clientName, configurationURL, backupCount, Outcome::unwired);
}

ClientSyncRecord ClientSyncMetadataService::recordRestore(std::string_view clientName,
                                                          const std::filesystem::path& configurationURL,
                                                          std::int64_t backupCount) const {
    return record(clientName, configurationURL, backupCount, Outcome::restored);
}

// Call this once the client file has its final content, since the hash, digest and names are taken
// from the file as found here. The client's old record is replaced whole; the sync date is the one
// field that can carry over from it.
ClientSyncRecord ClientSyncMetadataService::record(std::string_view clientName,
                                                   const std::filesystem::path& configurationURL,
                                                   std::int64_t backupCount, Outcome outcome) const {
    ClientSyncRecord record;
    record.clientName = ClientSyncRecord::canonicalClientName(clientName);
    // Another window, a router or a second application may record at the
    // same moment; under the lock each one re-reads, so none loses the other's.
    const DocumentLock lock(storeURL());
    std::map<std::string, ClientSyncRecord> records = load();
    // Unwiring or restoring is no sync, so the earlier date stays. A client verified at 10:00 and
    // unwired at 11:00 keeps 10:00 beside "Unwired"; with no earlier record the date stays empty.
    if (outcome == Outcome::verified) {
        record.lastSuccessfulSyncAt = Dates::wholeSeconds(clock_());
    } else if (const auto earlier = records.find(record.clientName); earlier != records.end()) {
        record.lastSuccessfulSyncAt = earlier->second.lastSuccessfulSyncAt;
    }
    const ClientFileState file = currentState(configurationURL);
    record.configurationPath = configurationURL.string();
    // This hash covers the file's full bytes, whereas the digest below covers the server entries.
    record.synchronizedHash = Digest::sha256Hex(file.bytes);
    record.managedSectionDigest = ManagedSectionDigest::digest(file.entries);
    record.deployedServerNames = ManagedSectionDigest::names(file.entries);
    record.lastResult = resultText(outcome);
    record.backupCount = backupCount;
    records.insert_or_assign(record.clientName, record);
    save(records);
    return record;
}

// Takes the file's present entries as the baseline, so edits made before this call are not
// reported as changes afterwards. Returns the names of the clients that received one.
std::vector<std::string> ClientSyncMetadataService::adoptMissingBaselines() const {
    const DocumentLock lock(storeURL());
    std::map<std::string, ClientSyncRecord> records = load();
    std::vector<std::string> adopted;
    for (auto& [name, record] : records) {
        // An existing baseline is never replaced here, as that would hide a change not yet
        // reported.
        if (record.managedSectionDigest || record.configurationPath.empty() ||
            !fileExists(record.configurationPath))
            continue;
        const ManagedSectionDigest::EntryMap entries =
            ManagedSectionDigest::entries(std::filesystem::path(record.configurationPath));
        record.managedSectionDigest = ManagedSectionDigest::digest(entries);
        record.deployedServerNames = ManagedSectionDigest::names(entries);
        adopted.push_back(name);
    }
    // With nothing adopted the store is left unwritten.
    if (!adopted.empty()) save(records);
    return adopted;
}

std::set<std::string> ClientSyncMetadataService::externallyChangedClients() const {
    std::set<std::string> changed;
    for (const auto& [name, record] : load()) {
        // Without a baseline there is nothing to compare, so the client does not count as changed.
        if (!record.managedSectionDigest || record.configurationPath.empty()) continue;
        if (ManagedSectionDigest::digest(std::filesystem::path(record.configurationPath)) !=
            *record.managedSectionDigest)
            changed.insert(name);
    }
    return changed;
}

} // namespace velmo
