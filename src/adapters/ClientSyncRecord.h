#pragma once

#include "platform/Dates.h"
#include "workspace/JSONCoding.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The last successful synchronisation of one client, as kept in
// client-sync.json: the client file's hash and managed-section digest as
// the operation left it, which the drift checks compare against later.
struct ClientSyncRecord {
    // The client's display name, the record's identity.
    std::string clientName;
    std::string configurationPath;
    std::optional<Dates::TimePoint> lastSuccessfulSyncAt;
    // SHA-256 of the whole file, lower-case hexadecimal.
    std::optional<std::string> synchronizedHash;
    // ManagedSectionDigest of the file; absent until a baseline is adopted.
    std::optional<std::string> managedSectionDigest;
    // The file's managed entries, ascending.
    std::vector<std::string> deployedServerNames;
    // "Verified", "Unwired" or "Restored".
    std::string lastResult;
    std::int64_t backupCount = 0;

    bool operator==(const ClientSyncRecord&) const = default;

    // The three optional fields are left out when they hold nothing.
    nlohmann::json toJSON(const JSONEncoder& encoder) const;
    // A missing "clientName" or a wrong type fails the record; the names
    // come back sorted whatever order the file holds.
    static ClientSyncRecord fromJSON(const nlohmann::json& value, const JSONDecoder& decoder);

    // "Windsurf" is the earlier name of "Devin Desktop"; records and lookups
    // use the current one.
    static std::string canonicalClientName(std::string_view clientName);
};

} // namespace velmo

template <>
struct std::hash<velmo::ClientSyncRecord> {
    std::size_t operator()(const velmo::ClientSyncRecord& record) const noexcept;
};
