#include "router/RoutedActivityLog.h"

#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "router/RouterLogFile.h"
#include "router/RouterText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>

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

bool isFileOf(const struct stat& atPath, const struct stat& held) {
    return atPath.st_dev == held.st_dev && atPath.st_ino == held.st_ino;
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
    std::lock_guard guard(processLock());
    const int fd = appendDescriptor();
    FileLock lock(fd);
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
        const auto parsed = nlohmann::json::parse(lines[index - 1], nullptr, false);
        if (auto entry = RoutedActivityEntry::fromJSON(parsed)) entries.push_back(std::move(*entry));
    }
    return entries;
}

} // namespace velmo
