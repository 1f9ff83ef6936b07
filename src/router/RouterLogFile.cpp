/*
 * Wraps the system calls for opening, writing and reading log files so that failures surface as
 * exceptions carrying errno. openForAppend goes through openInUnlinkedFolder, which returns a raw
 * descriptor that the caller must close, for instance by putting it in a Descriptor.
 */
#include "router/RouterLogFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace velmo::RouterLogFile {

Descriptor::~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
}

void throwErrno(int error, const char* what) {
    // An errno outside the known range is reported as an I/O error.
    if (error <= 0 || error >= 4096) error = EIO;
    throw std::system_error(error, std::generic_category(), what);
}

void preparePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw std::system_error(error, "create " + folder.string());
    if (::chmod(folder.c_str(), 0700) != 0) throwErrno(errno, "chmod");
}

int openNoFollow(const std::filesystem::path& file, int flags, int mode) {
    int fd = ::open(file.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) throwErrno(errno, "open");
    return fd;
}

// The folder is opened first and the file is then looked up relative to that descriptor, so both
// are checked for links and replacing the folder in between cannot redirect the open. Links higher
// up in the path are still followed.
int openInUnlinkedFolder(const std::filesystem::path& file, int flags, int mode) {
    // O_PATH yields a handle that serves for openat but not for reading the folder.
    const Descriptor folder(::open(file.parent_path().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0) throwErrno(errno, "open");
    int fd = ::openat(folder.get(), file.filename().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) throwErrno(errno, "open");
    return fd;
}

int openForAppend(const std::filesystem::path& file) {
    return openInUnlinkedFolder(file, O_WRONLY | O_APPEND | O_CREAT);
}

void setPrivateMode(int fd) {
    if (::fchmod(fd, 0600) != 0) throwErrno(errno, "fchmod");
}

// write may take only part of the bytes: if 60 of 100 are taken, the next round sends the other
// 40. After an exception, a part may already be in the file.
void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) throwErrno(errno, "write");
        // Zero progress on a non-empty buffer would otherwise repeat forever.
        if (written == 0) throwErrno(EIO, "write");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::uint64_t size(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) throwErrno(errno, "fstat");
    return static_cast<std::uint64_t>(info.st_size);
}

// pread leaves the descriptor's own position alone. Asking for 100 bytes from offset 50 of a
// 120-byte file returns 70. The whole length is allocated up front, so callers should keep it
// bounded.
std::string readRange(int fd, std::uint64_t offset, std::uint64_t length) {
    std::string bytes(length, '\0');
    std::uint64_t filled = 0;
    while (filled < length) {
        ssize_t got = ::pread(fd, bytes.data() + filled, length - filled, static_cast<off_t>(offset + filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throwErrno(errno, "pread");
        if (got == 0) break;
        filled += static_cast<std::uint64_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace velmo::RouterLogFile
