#pragma once

#include <filesystem>
#include <memory>
#include <sys/types.h>

namespace velmo {

// A folder opened once and then reached through its descriptor, so that
// what is checked in it and what is written into it is the same folder
// even when someone who may write its parent swaps the path for another
// folder or a link in between.
class HeldFolder {
public:
    // Opens the folder at `path` (links on the way followed); throws a
    // FileIO::OperationError naming it when that fails.
    static std::shared_ptr<const HeldFolder> open(const std::filesystem::path& path);

    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    ~HeldFolder();

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }

    // Whether `path` still leads to this very folder.
    bool isStillAtItsPath() const;
    // Throws the refusal for a folder swapped under a write of `file` in it
    // unless it is still at its path.
    void ensureStillAtItsPath(const std::filesystem::path& file) const;

private:
    HeldFolder(int fd, std::filesystem::path path, dev_t device, ino_t inode);

    const int fd_;
    const std::filesystem::path path_;
    const dev_t device_;
    const ino_t inode_;
};

} // namespace velmo
