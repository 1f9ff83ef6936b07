#pragma once

#include "mcp/ServerHealthSnapshot.h"
#include "platform/UUID.h"

#include <filesystem>
#include <map>
#include <optional>

namespace velmo {

// The last health check of every managed server, in server-health.json
// under the workspace root. Built on the spot; keeps nothing in memory.
// Changes hold the document's lock and re-read under it, so two processes
// saving at once never lose each other's entry.
class ServerHealthSnapshotStore {
public:
    // The workspace root; ~/.corvane when none is given.
    explicit ServerHealthSnapshotStore(std::optional<std::filesystem::path> rootURL = std::nullopt);

    const std::filesystem::path& fileURL() const { return fileURL_; }

    // Empty when there is no file. Damaged entries and members that are not
    // server identifiers are left out; an unreadable file throws.
    std::map<UUID, ServerHealthSnapshot> load() const;
    // Replaces the server's snapshot. A file that cannot be read is left
    // untouched and the error thrown.
    void save(const ServerHealthSnapshot& snapshot, const UUID& serverID) const;
    // Drops the server's snapshot; the file is rewritten either way.
    void remove(const UUID& serverID) const;

private:
    void write(const std::map<UUID, ServerHealthSnapshot>& snapshots) const;

    std::filesystem::path fileURL_;
};

} // namespace velmo
