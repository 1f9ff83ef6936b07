#include "router/RoutedActivityLog.h"

#include "platform/FileIO.h"
#include "platform/JSONDepth.h"
#include "platform/Paths.h"
#include "router/RouterLogFile.h"
#include "router/RouterText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>

namespace velmo {

namespace {

// One for every log value of the process: work items of one router append
// side by side, and the file lock alone does not order threads that share
// an open file.
std::mutex& processLock() {
    static std::mutex lock;
    return lock;
}

// The whole file, whatever its length at the moment.
class FileLock {
public:
    explicit FileLock(int fd) : fd_(fd) {
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) RouterLogFile::throwErrno(errno, "flock");
        }
    }
    ~FileLock() { ::flock(fd_, LOCK_UN); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

} // namespace

RoutedActivityLog::RoutedActivityLog(std::optional<std::filesystem::path> rootURL)
    : url_((rootURL ? *rootURL : Paths::defaultWorkspaceRoot()) / "activity" / "routed.jsonl") {}

void RoutedActivityLog::appendLocked(std::string_view bytes) const {
    std::lock_guard guard(processLock());
    RouterLogFile::preparePrivateFolder(url_.parent_path());
    RouterLogFile::Descriptor file(RouterLogFile::openForAppend(url_));
    FileLock lock(file.get());
    RouterLogFile::setPrivateMode(file.get());
    RouterLogFile::writeAll(file.get(), bytes);
}

std::string RoutedActivityLog::readLocked() const {
    std::lock_guard guard(processLock());
    RouterLogFile::Descriptor file(RouterLogFile::openNoFollow(url_, O_RDONLY));
    FileLock lock(file.get());
    return RouterLogFile::readAll(file.get());
}

std::vector<RoutedActivityEntry> RoutedActivityLog::recentEntries(std::size_t limit) const {
    std::string bytes;
    try {
        bytes = readLocked();
    } catch (const std::exception&) {
        return {};
    }
    if (!FileIO::isValidUTF8(bytes)) return {};
    std::vector<std::string> lines = RouterText::lines(bytes);
    std::erase_if(lines, [](const std::string& line) { return line.empty(); });
    const std::size_t first = lines.size() > limit ? lines.size() - limit : 0;

    std::vector<RoutedActivityEntry> entries;
    for (std::size_t index = lines.size(); index > first; --index) {
        const auto parsed = JSONDepth::parseBoundedOrDiscarded(lines[index - 1]);
        if (auto entry = RoutedActivityEntry::fromJSON(parsed)) entries.push_back(std::move(*entry));
    }
    return entries;
}

} // namespace velmo
