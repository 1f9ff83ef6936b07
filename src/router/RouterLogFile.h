#pragma once

// The file handling both router logs share. Private to this folder. Every
// failure throws std::system_error with the errno of the call that failed.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmo::RouterLogFile {

// An open descriptor, closed when the value goes away.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor over: it is no longer closed here.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Creates the folder with its parents and gives it 0700.
void preparePrivateFolder(const std::filesystem::path& folder);

// open(2) that never follows a symbolic link at the last component and
// never leaks the descriptor into children.
int openNoFollow(const std::filesystem::path& file, int flags, int mode = 0600);

// The file opened for appending, created 0600 when missing; neither it
// nor its folder is opened through a symbolic link.
int openForAppend(const std::filesystem::path& file);

// openNoFollow of a file whose folder must not be a symbolic link either.
int openInUnlinkedFolder(const std::filesystem::path& file, int flags, int mode = 0600);

void setPrivateMode(int fd); // 0600 through the descriptor
void writeAll(int fd, std::string_view bytes);
// The length of the open file.
std::uint64_t size(int fd);
// `length` bytes from `offset`, fewer only when the file ends first.
std::string readRange(int fd, std::uint64_t offset, std::uint64_t length);

[[noreturn]] void throwErrno(int error, const char* what);

} // namespace velmo::RouterLogFile
