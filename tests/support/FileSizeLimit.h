#pragma once

#include <csignal>
#include <sys/resource.h>

#include <cstddef>

namespace velmo::testing {

// While it lives, no file of the process grows past `bytes`: a write
// beyond fails with EFBIG as one on a full disk fails with ENOSPC, at the
// file the test chooses by its size, for any user and on any file system.
// The signal the kernel sends with the failure is ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited{static_cast<rlim_t>(bytes), saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

} // namespace velmo::testing
