#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velmo {

// What the worker installation knew when it last compared the shipped worker
// with its copy: each file's identity and times, and the digest both had.
// While neither file's stat answer differs from the record, the copy is
// known to equal the source without reading either (a rebuild, a write or a
// chmod changes the change time, which no user can set back). Kept beside
// the copy in its private folder.
struct WorkerInstallRecord {
    // A file's identity as stat tells it, without reading the file.
    struct FileStamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNanoseconds = 0;
        std::int64_t changedNanoseconds = 0;

        // The stamp of the file at `path` (links followed); none when
        // nothing is there.
        static std::optional<FileStamp> of(const std::filesystem::path& path);
        bool operator==(const FileStamp&) const = default;
    };

    FileStamp source;
    FileStamp copy;
    std::string digest; // SHA-256 of both files' bytes, hexadecimal

    // "velmo-worker.install" in the copy's folder.
    static std::filesystem::path pathFor(const std::filesystem::path& copy);
    // The record beside `copy`; none when it is missing or unreadable.
    static std::optional<WorkerInstallRecord> load(const std::filesystem::path& copy);
    // Writes it beside `copy`; a failure only costs a read at the next start.
    void save(const std::filesystem::path& copy) const;
    // Whether `source` and `copy` are the very files this record describes.
    bool describes(const std::filesystem::path& source, const std::filesystem::path& copy) const;
};

} // namespace velmo
