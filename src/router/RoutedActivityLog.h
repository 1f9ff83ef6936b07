#pragma once

#include "router/RoutedActivityEntry.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// activity/routed.jsonl: one compact JSON line per routed tool call,
// appended by every router process (one per routed client) and read back
// by the application. It holds names, timing, outcome and size only, never
// a tool's arguments or results. Each append holds a mutex of the whole
// process and an exclusive lock on the file, so lines from concurrent
// writers never interleave; reads share both. Neither the file nor its
// folder is ever opened through a symbolic link.
//
// A router appends a line for every call, so the file stays open for
// appending between calls (copies of a log share it): an append takes the
// locks, checks that the file at the path is still the one it holds, with
// mode 0600, and writes.
class RoutedActivityLog {
public:
    // No root: ~/.corvane.
    explicit RoutedActivityLog(std::optional<std::filesystem::path> rootURL = std::nullopt);

    const std::filesystem::path& url() const { return url_; }

    // Appends the bytes (one serialised line with its line feed). Opening
    // the file creates the folder (0700) and the file (0600); a file
    // removed or replaced since is opened afresh the same way, and one whose
    // mode was changed gets 0600 back. Throws std::system_error.
    void appendLocked(std::string_view bytes) const;

    // The newest `limit` entries, newest first; any failure gives fewer or
    // none. Damaged lines among the newest `limit` are skipped, not replaced.
    // Reads only the end of the file, at most maximumTailBytes of it. Each
    // entry's id comes from where its line begins in the file: the same
    // line reads back with the same id.
    std::vector<RoutedActivityEntry> recentEntries(std::size_t limit) const;

    static constexpr std::size_t initialTailBytes = 64 * 1024;
    static constexpr std::size_t maximumTailBytes = 8 * 1024 * 1024;

private:
    struct AppendFile;
    struct Line {
        std::uint64_t offset;
        std::string text;
    };

    std::vector<Line> newestLinesLocked(std::size_t limit) const;
    // The non-empty lines of `bytes`, which begin `firstOffset` bytes into the file.
    static std::vector<Line> linesWithOffsets(std::string_view bytes, std::uint64_t firstOffset);
    // The descriptor to append to, opened when there is none or the path
    // no longer names its file. Under the process lock.
    int appendDescriptor() const;

    std::filesystem::path url_;
    std::shared_ptr<AppendFile> appendFile_;
};

} // namespace velmo
