#include "router/RoutedActivityLog.h"

#include "platform/FileIO.h"
#include "platform/JSONDepth.h"
#include "platform/Paths.h"
#include "router/RouterLogFile.h"
#include "router/RouterText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <shared_mutex>
#include <sys/file.h>
#include <sys/stat.h>

namespace velmo {

namespace {

// One for every log value of the process: work items of one router append
// side by side, and the file lock alone does not order threads that share
// an open file. Readers share it, as they share the file lock.
std::shared_mutex& processLock() {
    static std::shared_mutex lock;
    return lock;
}

// The whole file, whatever its length at the moment: exclusive to append,
// shared to read, so readers never hold up one another.
class FileLock {
public:
    FileLock(int fd, int operation) : fd_(fd) {
        while (::flock(fd_, operation) != 0) {
            if (errno != EINTR) RouterLogFile::throwErrno(errno, "flock");
        }
    }
    ~FileLock() { ::flock(fd_, LOCK_UN); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

bool isFileOf(const struct stat& atPath, const struct stat& held) {
    return atPath.st_dev == held.st_dev && atPath.st_ino == held.st_ino;
}

// The id of the line that begins `offset` bytes into the log: the offset in
// the first sixteen hex digits, zeros after them.
UUID lineID(std::uint64_t offset) {
    char text[37];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-0000-000000000000", static_cast<unsigned>(offset >> 32),
                  static_cast<unsigned>((offset >> 16) & 0xFFFF), static_cast<unsigned>(offset & 0xFFFF));
    return *UUID::parse(text);
}

} // namespace

struct RoutedActivityLog::AppendFile {
    std::optional<RouterLogFile::Descriptor> descriptor;
    struct stat identity {};
};

RoutedActivityLog::RoutedActivityLog(std::optional<std::filesystem::path> rootURL)
    : url_((rootURL ? *rootURL : Paths::defaultWorkspaceRoot()) / "activity" / "routed.jsonl"),
      appendFile_(std::make_shared<AppendFile>()) {}

void RoutedActivityLog::appendLocked(std::string_view bytes) const {
    std::unique_lock guard(processLock());
    const int fd = appendDescriptor();
    FileLock lock(fd, LOCK_EX);
    RouterLogFile::writeAll(fd, bytes);
}

int RoutedActivityLog::appendDescriptor() const {
    AppendFile& file = *appendFile_;
    struct stat atPath {};
    // Not followed: a link put in the file's place is not the file.
    if (file.descriptor && ::lstat(url_.c_str(), &atPath) == 0 && isFileOf(atPath, file.identity)) {
        if ((atPath.st_mode & 07777) != 0600) RouterLogFile::setPrivateMode(file.descriptor->get());
        return file.descriptor->get();
    }
    file.descriptor.reset();
    RouterLogFile::preparePrivateFolder(url_.parent_path());
    RouterLogFile::Descriptor opened(RouterLogFile::openForAppend(url_));
    RouterLogFile::setPrivateMode(opened.get());
    if (::fstat(opened.get(), &file.identity) != 0) RouterLogFile::throwErrno(errno, "fstat");
    file.descriptor.emplace(opened.release());
    return file.descriptor->get();
}

// The log grows for as long as routers run, and only its newest lines are
// wanted: the end of the file is read in growing windows until they hold
// `limit` lines, the whole file, or maximumTailBytes. A window that starts
// inside the file begins after its first line feed, so no line is cut.
std::vector<RoutedActivityLog::Line> RoutedActivityLog::newestLinesLocked(std::size_t limit) const {
    std::shared_lock guard(processLock());
    RouterLogFile::Descriptor file(RouterLogFile::openInUnlinkedFolder(url_, O_RDONLY));
    FileLock lock(file.get(), LOCK_SH);
    const std::uint64_t size = RouterLogFile::size(file.get());
    for (std::uint64_t window = initialTailBytes;; window *= 2) {
        window = std::min({window, size, std::uint64_t{maximumTailBytes}});
        const bool wholeFile = window == size;
        // One byte more than the window: a line feed just before it means
        // the window's first line is whole.
        const std::uint64_t start = wholeFile ? 0 : size - window - 1;
        std::string bytes = RouterLogFile::readRange(file.get(), start, size - start);
        std::uint64_t bytesStart = start;
        if (!wholeFile) {
            const auto lineFeed = bytes.find('\n');
            const std::size_t cut = lineFeed == std::string::npos ? bytes.size() : lineFeed + 1;
            bytes.erase(0, cut);
            bytesStart += cut;
        }
        if (!FileIO::isValidUTF8(bytes)) return {};
        std::vector<Line> lines = linesWithOffsets(bytes, bytesStart);
        if (lines.size() >= limit || wholeFile || window == maximumTailBytes) return lines;
    }
}

// Each line is found after the one before it: the line breaks between two
// lines cannot match the start of the second, which holds none.
std::vector<RoutedActivityLog::Line> RoutedActivityLog::linesWithOffsets(std::string_view bytes,
                                                                       std::uint64_t firstOffset) {
    std::vector<Line> lines;
    std::size_t searchFrom = 0;
    for (std::string& text : RouterText::lines(bytes)) {
        if (text.empty()) continue;
        const std::size_t at = bytes.find(text, searchFrom);
        searchFrom = at + text.size();
        lines.push_back({.offset = firstOffset + at, .text = std::move(text)});
    }
    return lines;
}

std::vector<RoutedActivityEntry> RoutedActivityLog::recentEntries(std::size_t limit) const {
    if (limit == 0) return {};
    std::vector<Line> lines;
    try {
        lines = newestLinesLocked(limit);
    } catch (const std::exception&) {
        return {};
    }
    const std::size_t first = lines.size() > limit ? lines.size() - limit : 0;

    std::vector<RoutedActivityEntry> entries;
    for (std::size_t index = lines.size(); index > first; --index) {
        const Line& line = lines[index - 1];
        const auto parsed = JSONDepth::parseBoundedOrDiscarded(line.text);
        auto entry = RoutedActivityEntry::fromJSON(parsed);
        if (!entry) continue;
        entry->id = lineID(line.offset);
        entries.push_back(std::move(*entry));
    }
    return entries;
}

} // namespace velmo
