#pragma once

#include "workspace/CanonicalMCPServer.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// The last read of servers/ in this process, kept with the state of the
// folder it was read from, so that the refreshes of one start (inventory,
// key usage, summary, savings) share one read instead of each decoding
// every file again. A kept read serves only while the folder still looks
// exactly as it did: the same server files with the same inode, size and
// times, and the same manifest. A write of this process drops it at once;
// a write of another process changes what the folder looks like.
class ServerFolderSnapshot {
public:
    using ServerList = std::vector<CanonicalMCPServer>;

    // What a folder looks like, without reading any file.
    struct Stamp {
        struct Entry {
            std::string name;
            std::uint64_t inode = 0;
            std::int64_t size = 0;
            std::int64_t modified = 0; // nanoseconds
            std::int64_t changed = 0;  // nanoseconds
            bool regular = false;      // a regular file, not a link or a folder
            bool operator==(const Entry&) const = default;
        };
        std::vector<Entry> entries; // the server files in name order, then the manifest
        std::size_t serverFiles = 0; // how many of the entries are server files
        std::int64_t takenAt = 0;   // nanoseconds of the wall clock, not compared
        bool operator==(const Stamp& other) const { return entries == other.entries; }
    };

    // The visible ".json" files of `serversFolder` and the manifest beside it.
    // A file that vanishes while it is looked at is left out; a folder
    // that cannot be listed gives an empty stamp, which no read keeps.
    static Stamp stamp(const std::filesystem::path& serversFolder, const std::filesystem::path& manifest);

    // The servers kept for the folder when it still has this stamp.
    static std::optional<ServerList> find(const std::filesystem::path& serversFolder, const Stamp& current);
    // Keeps a read made under the workspace lock with the stamp taken there.
    // File times move in clock ticks of a few milliseconds, so a file
    // changed within a tick of the stamp could change again without its
    // times showing it: such a read is not kept, and the next caller reads
    // again.
    static void keep(const std::filesystem::path& serversFolder, Stamp stamp, ServerList servers);
    // Forgets the folder's read; every write of servers/ calls it.
    static void drop(const std::filesystem::path& serversFolder);

    // Notes a write of this process: the folder as it looked before and
    // after it, both taken under the workspace lock.
    static void noteOwnWrite(const std::filesystem::path& serversFolder, const Stamp& before, Stamp after);
    // Whether the folder went from `from` to `to` by this process's own
    // writes alone (or not at all), so that no other process changed it in
    // between. Writers replace files whole, so another process's save shows
    // in an inode even within a tick of the file clock. Only the latest
    // writes are remembered: a longer way back counts as a change.
    static bool reachedByOwnWrites(const std::filesystem::path& serversFolder, const Stamp& from, const Stamp& to);
    // How many times this process has written the folder (drop() or
    // noteOwnWrite()), so that a look shared by several readers knows when
    // it no longer shows the folder.
    static std::uint64_t writeCount(const std::filesystem::path& serversFolder);
};

} // namespace velmo
