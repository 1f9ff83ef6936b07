/*
 * Opens a folder, records the device and inode its descriptor reports, and later compares them
 * with what the stored path leads to. The descriptor stays open until the destructor closes it.
 */
#include "platform/HeldFolder.h"

#include "platform/FileIO.h"
#include "platform/UserFacingError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmo {

std::shared_ptr<const HeldFolder> HeldFolder::open(const std::filesystem::path& path) {
    // An empty path, like the parent of a bare file name, means the current folder.
    const std::filesystem::path folder = path.empty() ? std::filesystem::path(".") : path;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info{};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        // Saved first, since close may overwrite errno.
        const int error = errno;
        if (fd >= 0) ::close(fd);
        throw FileIO::operationError("open the folder", folder, std::error_code(error, std::generic_category()));
    }
    return std::shared_ptr<const HeldFolder>(new HeldFolder(fd, folder, info.st_dev, info.st_ino));
}

HeldFolder::HeldFolder(int fd, std::filesystem::path path, dev_t device, ino_t inode)
    : fd_(fd), path_(std::move(path)), device_(device), inode_(inode) {}

HeldFolder::~HeldFolder() { ::close(fd_); }

bool HeldFolder::isStillAtItsPath() const {
    struct stat info{};
    // Inode numbers repeat across devices, so both must match. The open descriptor keeps the inode
    // from being reused, so a new folder can't pass for this one.
    return ::stat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

void HeldFolder::ensureStillAtItsPath(const std::filesystem::path& file) const {
    if (!isStillAtItsPath())
        throw UserFacingError("The folder " + path_.string() + " was replaced while Velmo wrote " + file.string() +
                              "; Velmo stopped and wrote nothing to the folder that took its place. Check who may change that folder, then try again.");
}

} // namespace velmo
