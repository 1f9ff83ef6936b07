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

int openForAppend(const std::filesystem::path& file) {
    return openNoFollow(file, O_WRONLY | O_APPEND | O_CREAT);
}

void setPrivateMode(int fd) {
    if (::fchmod(fd, 0600) != 0) throwErrno(errno, "fchmod");
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) throwErrno(errno, "write");
        if (written == 0) throwErrno(EIO, "write");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string readAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throwErrno(errno, "read");
        if (got == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace velmo::RouterLogFile
