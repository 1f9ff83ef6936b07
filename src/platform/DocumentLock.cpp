#include "platform/DocumentLock.h"

#include "platform/FileIO.h"
#include "platform/UserFacingError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace velmo {
namespace fs = std::filesystem;

namespace {

// flock excludes other processes but not other threads of this one that open
// the lock file separately, so threads first take a mutex per document. The
// table is never destroyed: a write still running at exit holds and then
// releases its document's mutex after the process's own objects are gone.
std::mutex& mutexFor(const fs::path& document) {
    static std::mutex tableMutex;
    static auto* table = new std::map<std::string, std::unique_ptr<std::mutex>>;
    std::lock_guard guard(tableMutex);
    auto& slot = (*table)[document.lexically_normal().string()];
    if (!slot) slot = std::make_unique<std::mutex>();
    return *slot;
}

} // namespace

struct DocumentLock::State {
    std::unique_lock<std::mutex> threadLock;
    int fd = -1;
};

DocumentLock::DocumentLock(const fs::path& document) : state_(std::make_unique<State>()) {
    state_->threadLock = std::unique_lock(mutexFor(document));
    fs::path lockFile = document;
    lockFile += ".lock";
    if (!lockFile.parent_path().empty()) FileIO::createDirectories(lockFile.parent_path());
    state_->fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (state_->fd < 0) {
        throw FileIO::operationError("lock", document, std::error_code(errno, std::generic_category()));
    }
    while (::flock(state_->fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        int error = errno;
        ::close(state_->fd);
        throw FileIO::operationError("lock", document, std::error_code(error, std::generic_category()));
    }
}

DocumentLock::~DocumentLock() {
    if (state_->fd >= 0) {
        ::flock(state_->fd, LOCK_UN);
        ::close(state_->fd);
    }
}

} // namespace velmo
