#include "platform/FileIO.h"

#include "platform/UserFacingError.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmo::FileIO {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& action, const fs::path& path, int error) {
    throw UserFacingError("Could not " + action + " " + path.string() + ": " + std::strerror(error) + ".");
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { if (fd_ >= 0) ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { int fd = fd_; fd_ = -1; return fd; }
private:
    int fd_;
};

void writeAll(int fd, std::string_view bytes, const fs::path& path) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("write", path, errno);
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

// A temporary name beside the destination, so the rename stays on one file system.
fs::path temporarySibling(const fs::path& destination) {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    unsigned char random[10];
    int urandom = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (urandom >= 0) {
        if (::read(urandom, random, sizeof random) != static_cast<ssize_t>(sizeof random)) {
            for (auto& byte : random) byte = static_cast<unsigned char>(::rand());
        }
        ::close(urandom);
    }
    for (unsigned char byte : random) suffix += alphabet[byte % (sizeof alphabet - 1)];
    return destination.parent_path() / ("." + destination.filename().string() + ".tmp-" + suffix);
}

} // namespace

std::optional<std::string> readIfExists(const fs::path& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        fail("read", path, errno);
    }
    struct stat info{};
    if (::fstat(fd.get(), &info) == 0 && S_ISDIR(info.st_mode)) fail("read", path, EISDIR);
    // Read straight into the result, sized by fstat; keep going past that in
    // case the file grew (or reports no size, as /proc files do).
    std::string bytes;
    size_t filled = 0;
    bytes.resize(info.st_size > 0 ? static_cast<size_t>(info.st_size) : 4096);
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
        ssize_t count = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (count < 0) {
            if (errno == EINTR) continue;
            fail("read", path, errno);
        }
        if (count == 0) break;
        filled += static_cast<size_t>(count);
    }
    bytes.resize(filled);
    return bytes;
}

bool readInPieces(const fs::path& path, const std::function<void(std::string_view)>& piece) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return false;
        fail("read", path, errno);
    }
    struct stat info{};
    if (::fstat(fd.get(), &info) == 0 && S_ISDIR(info.st_mode)) fail("read", path, EISDIR);
    // Small enough to stay in the processor's cache between the kernel's
    // copy and the caller's look.
    std::string buffer(256 * 1024, '\0');
    for (;;) {
        ssize_t count = ::read(fd.get(), buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            fail("read", path, errno);
        }
        if (count == 0) return true;
        piece(std::string_view(buffer.data(), static_cast<size_t>(count)));
    }
}

std::optional<std::string> readTextIfExists(const fs::path& path) {
    auto bytes = readIfExists(path);
    if (bytes && !isValidUTF8(*bytes)) {
        throw UserFacingError(path.string() + " is not UTF-8 text; it was left as it is.");
    }
    return bytes;
}

std::string read(const fs::path& path) {
    auto bytes = readIfExists(path);
    if (!bytes) fail("read", path, ENOENT);
    return std::move(*bytes);
}

fs::path resolveLinkTarget(const fs::path& path) {
    fs::path current = path;
    // Bounded, so a loop of links cannot hang us.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) return current;
        fs::path target = fs::read_symlink(current, error);
        if (error) return current;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    fail("resolve the link", path, ELOOP);
}

void writeAtomically(const fs::path& path, std::string_view bytes, mode_t mode, Links links) {
    const fs::path destination = links == Links::follow ? resolveLinkTarget(path) : path;
    if (!destination.parent_path().empty()) createDirectories(destination.parent_path());
    const fs::path temporary = temporarySibling(destination);
    Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
    if (fd.get() < 0) fail("write", destination, errno);
    try {
        // The umask may have narrowed the mode; set it exactly, before any byte is written.
        if (::fchmod(fd.get(), mode) != 0) fail("set permissions on", destination, errno);
        writeAll(fd.get(), bytes, destination);
        if (::fsync(fd.get()) != 0) fail("write", destination, errno);
        if (::close(fd.release()) != 0) fail("write", destination, errno);
        if (::rename(temporary.c_str(), destination.c_str()) != 0) fail("replace", destination, errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // Make the rename itself durable.
    Descriptor folder(::open(destination.parent_path().empty() ? "." : destination.parent_path().c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
}

bool isValidUTF8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0, n = text.size();
    while (i < n) {
        // Configuration files are mostly ASCII: step over it eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= n) break;
        unsigned char lead = bytes[i];
        if (lead < 0x80) { ++i; continue; }
        size_t length;
        uint32_t codePoint;
        if ((lead & 0xE0) == 0xC0) { length = 2; codePoint = lead & 0x1F; }
        else if ((lead & 0xF0) == 0xE0) { length = 3; codePoint = lead & 0x0F; }
        else if ((lead & 0xF8) == 0xF0) { length = 4; codePoint = lead & 0x07; }
        else return false;
        if (i + length > n) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
        }
        static const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

fs::path unusedFileName(const fs::path& folder, const std::string& stem, const std::string& extension) {
    fs::path candidate = folder / (stem + "." + extension);
    std::error_code error;
    for (int suffix = 2; fs::exists(fs::symlink_status(candidate, error)); ++suffix) {
        candidate = folder / (stem + "-" + std::to_string(suffix) + "." + extension);
    }
    return candidate;
}

void createDirectories(const fs::path& path, std::optional<mode_t> mode) {
    std::error_code error;
    fs::create_directories(path, error);
    if (error && !fs::is_directory(path)) fail("create the folder", path, error.value());
    if (mode && ::chmod(path.c_str(), *mode) != 0) fail("set permissions on", path, errno);
}

} // namespace velmo::FileIO
