#pragma once

#include "adapters/ClientSyncRecord.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Keeps client-sync.json under the workspace root: one record per client,
// written after every verified sync, unwire and restore, and compared with
// the client files by the drift checks.
class ClientSyncMetadataService {
public:
    using Clock = std::function<Dates::TimePoint()>;

    // No root means ~/.corvane. The clock stamps verified syncs.
    explicit ClientSyncMetadataService(std::optional<std::filesystem::path> rootURL = std::nullopt,
                                       Clock clock = std::chrono::system_clock::now);

    const std::filesystem::path& rootURL() const { return rootURL_; }

    // Records by client name. No file is an empty store; an unreadable file
    // or a document that is neither an envelope nor a list throws, while
    // single damaged records are skipped.
    std::map<std::string, ClientSyncRecord> load() const;

    // Each records the client file as the operation left it and returns the
    // record written. Only a verified sync moves lastSuccessfulSyncAt; an
    // unwire or a restore carries the earlier record's date over.
    ClientSyncRecord recordSuccessfulSync(std::string_view clientName,
                                          const std::filesystem::path& configurationURL,
                                          std::int64_t backupCount) const;
    ClientSyncRecord recordUnwired(std::string_view clientName,
                                   const std::filesystem::path& configurationURL,
                                   std::int64_t backupCount) const;
    ClientSyncRecord recordRestore(std::string_view clientName,
                                   const std::filesystem::path& configurationURL,
                                   std::int64_t backupCount) const;

    // Gives every record without a digest its file's current digest, so
    // that drift is measured from now on; returns the adopted names,
    // ascending, and writes nothing when there are none.
    std::vector<std::string> adoptMissingBaselines() const;

    // Clients whose file's managed section no longer has the recorded digest.
    std::set<std::string> externallyChangedClients() const;

private:
    enum class Outcome { verified, unwired, restored };
    static std::string resultText(Outcome outcome);

    ClientSyncRecord record(std::string_view clientName, const std::filesystem::path& configurationURL,
                            std::int64_t backupCount, Outcome outcome) const;
    void save(const std::map<std::string, ClientSyncRecord>& records) const;
    std::filesystem::path storeURL() const;

    std::filesystem::path rootURL_;
    Clock clock_;
};

} // namespace velmo
