#include "platform/FileIO.h"

#include "platform/FileIOPieces.h"
#include "platform/HeldFolder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <span>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace velmo::FileIO {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(std::string_view action, const fs::path& path, int error) {
    throw operationError(action, path, std::error_code(error, std::generic_category()));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { if (fd_ >= 0) ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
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

constexpr std::size_t temporarySuffixLength = 10;
constexpr std::string_view temporarySuffixAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

// A temporary name beside the destination, so the rename stays on one file system.
std::string temporarySibling(const std::string& destination) {
    std::string suffix;
    unsigned char random[temporarySuffixLength];
    // One call and no descriptor per file; a draw that fails still names it.
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        for (auto& byte : random) byte = static_cast<unsigned char>(::rand());
    }
    for (unsigned char byte : random) suffix += temporarySuffixAlphabet[byte % temporarySuffixAlphabet.size()];
    return "." + destination + ".tmp-" + suffix;
}

// ".<name>.tmp-<suffix>", whichever file of the folder it was meant for.
bool isWriterTemporary(const std::string& name) {
    constexpr std::string_view marker = ".tmp-";
    if (name.size() < 1 + 1 + marker.size() + temporarySuffixLength || !name.starts_with('.')) return false;
    const std::size_t suffixStart = name.size() - temporarySuffixLength;
    if (name.compare(suffixStart - marker.size(), marker.size(), marker) != 0) return false;
    return name.find_first_not_of(temporarySuffixAlphabet, suffixStart) == std::string::npos;
}

// Every writer holds this lock on the destination's folder for as long as
// a temporary of its has a name. A named temporary found by someone who
// holds the lock therefore belongs to a writer that died before its
// rename, and may go. flock, unlike fcntl locks, also keeps apart two
// threads of one process that each opened the folder.
class FolderLock {
public:
    // Its own open of the folder: flock keeps apart only different opens.
    explicit FolderLock(const HeldFolder& folder)
        : folder_(::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (folder_.get() < 0) return; // a folder we may write but not open: nothing may be swept
        while (::flock(folder_.get(), LOCK_EX) != 0) {
            if (errno != EINTR) return; // a file system without locks: the same
        }
        held_ = true;
    }
    ~FolderLock() { if (held_) ::flock(folder_.get(), LOCK_UN); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool isHeld() const { return held_; }
    // Makes the folder's new entry, the rename, durable.
    void sync() const { if (folder_.get() >= 0) ::fsync(folder_.get()); }
    int fd() const { return folder_.get(); }

private:
    Descriptor folder_;
    bool held_ = false;
};

// What killed writers left in the folder, whichever file each was writing
// (a timestamped backup is never written twice, so only a sweep of the
// whole folder finds its leftovers). Only our own naming pattern, so
// nobody else's file in a shared folder (the home folder) is touched.
void removeStaleTemporaries(const FolderLock& lock) {
    const int listed = ::openat(lock.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    DIR* entries = ::fdopendir(listed);
    if (!entries) {
        ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        struct stat info{};
        if (isWriterTemporary(entry->d_name) && ::fstatat(lock.fd(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            ::unlinkat(lock.fd(), entry->d_name, 0);
    }
    ::closedir(entries);
}

// The mode set exactly (the umask may have narrowed it) before any byte is
// written, then the bytes, flushed to the disk.
void fill(int fd, const Pieces& pieces, mode_t mode, const fs::path& destination) {
    if (::fchmod(fd, mode) != 0) fail("set permissions on", destination, errno);
    pieces([&](std::string_view piece) { writeAll(fd, piece, destination); });
    if (::fsync(fd) != 0) fail("write", destination, errno);
}

// A file with no name in the folder, so that a writer killed while it
// writes leaves nothing; none where the file system cannot make one.
std::optional<Descriptor> filledUnnamedFile(const HeldFolder& folder, const Pieces& pieces, mode_t mode,
                                            const fs::path& destination) {
    Descriptor fd(::openat(folder.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (fd.get() < 0) return std::nullopt;
    fill(fd.get(), pieces, mode, destination);
    return std::optional<Descriptor>(std::in_place, fd.release());
}

// Gives the unnamed file its temporary name; false when that cannot be
// done (no /proc), and the caller writes a named file instead.
bool link(int unnamed, const HeldFolder& folder, const std::string& temporary) {
    const std::string self = "/proc/self/fd/" + std::to_string(unnamed);
    return ::linkat(AT_FDCWD, self.c_str(), folder.fd(), temporary.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

void writeNamedFile(const HeldFolder& folder, const std::string& temporary, const Pieces& pieces, mode_t mode,
                    const fs::path& destination) {
    Descriptor fd(::openat(folder.fd(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
    if (fd.get() < 0) fail("write", destination, errno);
    try {
        fill(fd.get(), pieces, mode, destination);
        if (::close(fd.release()) != 0) fail("write", destination, errno);
    } catch (...) {
        ::unlinkat(folder.fd(), temporary.c_str(), 0);
        throw;
    }
}


// Dropping a file of megabytes from the page cache, which the last close
// of a replaced file does, takes milliseconds; below this size it is not
// worth a thread.
constexpr off_t largeFileSize = 1024 * 1024;

// The file a rename is about to replace, held open so that the rename
// only unlinks it; none for a small or missing file.
Descriptor replacedFile(const HeldFolder& folder, const std::string& name) {
    // Most files replaced are small: one look at them, no descriptor.
    struct stat link{};
    if (::fstatat(folder.fd(), name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(link.st_mode) ||
        link.st_size < largeFileSize)
        return Descriptor(-1);
    Descriptor fd(::openat(folder.fd(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat info{};
    if (fd.get() >= 0 && (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < largeFileSize))
        return Descriptor(-1);
    return Descriptor(fd.release());
}

// Frees the replaced file off the writer's path: nobody waits for it. The
// replacement is done either way, so a thread that cannot start only means
// the close happens here.
void releaseInBackground(Descriptor& replaced) {
    if (replaced.get() < 0) return;
    try {
        std::thread([fd = replaced.get()] { ::close(fd); }).detach();
        replaced.release();
    } catch (const std::system_error&) {
    }
}

// What one read gives, 0 at the end.
size_t readSome(int fd, char* into, size_t room, const fs::path& path) {
    for (;;) {
        const ssize_t count = ::read(fd, into, room);
        if (count >= 0) return static_cast<size_t>(count);
        if (errno != EINTR) fail("read", path, errno);
    }
}

// A folder keeps the system's own reason, "Is a directory".
[[noreturn]] void refuseNonRegular(std::string_view action, const fs::path& path, mode_t mode) {
    if (S_ISDIR(mode)) fail(action, path, EISDIR);
    throw OperationError("Could not " + std::string(action) + " " + path.string() + ": Is " + fileKind(mode) +
                             ", not a regular file.",
                         std::make_error_code(std::errc::invalid_argument));
}

// The file opened for reading, or none when nothing is there. Opening never
// waits (a FIFO with no writer would block a plain open for ever, and its
// reads after it), and anything but a regular file is refused before a
// byte is read.
std::optional<Descriptor> openRegularFile(const fs::path& path, struct stat& info) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT) return std::nullopt;
        // A socket cannot be opened at all; say what it is.
        if (error == ENXIO && ::stat(path.c_str(), &info) == 0) refuseNonRegular("read", path, info.st_mode);
        fail("read", path, error);
    }
    if (::fstat(fd.get(), &info) != 0) fail("read", path, errno);
    if (!S_ISREG(info.st_mode)) refuseNonRegular("read", path, info.st_mode);
    return std::optional<Descriptor>(std::in_place, fd.release());
}
} // namespace

std::string fileKind(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "a special file";
}

OperationError::OperationError(const std::string& text, std::error_code reason)
    : UserFacingError(text), reason_(reason) {}

OperationError operationError(std::string_view verb, const fs::path& path, const std::error_code& reason) {
    return OperationError("Could not " + std::string(verb) + " " + path.string() + ": " + reason.message() + ".", reason);
}

std::optional<std::string> readIfExists(const fs::path& path) {
    struct stat info{};
    std::optional<Descriptor> fd = openRegularFile(path, info);
    if (!fd) return std::nullopt;
    // Read straight into the result, sized by fstat; keep going past that in
    // case the file grew (or reports no size, as /proc files do). The room
    // grows only once a read past the size finds more, so a file of
    // megabytes is never held in twice its size.
    std::string bytes;
    size_t filled = 0;
    bytes.resize(info.st_size > 0 ? static_cast<size_t>(info.st_size) : 4096);
    for (;;) {
        if (filled == bytes.size()) {
            char probe[4096];
            const size_t count = readSome(fd->get(), probe, sizeof probe, path);
            if (count == 0) break;
            bytes.resize(bytes.size() * 2);
            std::memcpy(bytes.data() + filled, probe, count);
            filled += count;
            continue;
        }
        const size_t count = readSome(fd->get(), bytes.data() + filled, bytes.size() - filled, path);
        if (count == 0) break;
        filled += count;
    }
    bytes.resize(filled);
    return bytes;
}

bool readInPieces(const fs::path& path, const std::function<void(std::string_view)>& piece) {
    struct stat info{};
    std::optional<Descriptor> fd = openRegularFile(path, info);
    if (!fd) return false;
    // Small enough to stay in the processor's cache between the kernel's
    // copy and the caller's look.
    std::string buffer(256 * 1024, '\0');
    for (;;) {
        const size_t count = readSome(fd->get(), buffer.data(), buffer.size(), path);
        if (count == 0) return true;
        piece(std::string_view(buffer.data(), count));
    }
}

std::optional<std::string> readTextIfExists(const fs::path& path) {
    auto bytes = readIfExists(path);
    if (bytes && !isValidUTF8(*bytes)) {
        throw notUTF8Text(path);
    }
    return bytes;
}

UserFacingError notUTF8Text(const fs::path& path) {
    return UserFacingError(path.string() + " is not UTF-8 text; it was left as it is.");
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
    writeAtomically(path, Pieces([bytes](const auto& sink) { sink(bytes); }), mode, links);
}

void writeAtomically(const fs::path& path, const Pieces& pieces, mode_t mode, Links links) {
    prepareReplacement(path, pieces, mode, links).commit();
}

PendingReplacement prepareReplacement(const fs::path& path, std::string_view bytes, mode_t mode, Links links) {
    return prepareReplacement(path, Pieces([bytes](const auto& sink) { sink(bytes); }), mode, links);
}

// The slow part, writing and flushing, happens before the folder's lock is
// taken, and before the commit.
PendingReplacement prepareReplacement(const fs::path& path, const Pieces& pieces, mode_t mode, Links links) {
    fs::path destination = links == Links::follow ? resolveLinkTarget(path) : path;
    if (!destination.parent_path().empty()) createDirectories(destination.parent_path());
    auto folder = HeldFolder::open(destination.parent_path());
    return PendingReplacement(std::move(folder), std::move(destination), pieces, mode, PendingReplacement::FolderCheck::none);
}

PendingReplacement prepareReplacementIn(std::shared_ptr<const HeldFolder> folder, const std::string& name,
                                        const Pieces& pieces, mode_t mode) {
    fs::path destination = folder->path() / name;
    return PendingReplacement(std::move(folder), std::move(destination), pieces, mode,
                              PendingReplacement::FolderCheck::staysAtItsPath);
}

PendingReplacement::PendingReplacement(std::shared_ptr<const HeldFolder> folder, fs::path destination, Pieces pieces,
                                       mode_t mode, FolderCheck check)
    : folder_(std::move(folder)), name_(destination.filename().string()), destination_(std::move(destination)),
      pieces_(std::move(pieces)), mode_(mode), check_(check) {
    std::optional<Descriptor> unnamed = filledUnnamedFile(*folder_, pieces_, mode_, destination_);
    unnamedFile_ = unnamed ? unnamed->release() : -1;
}

PendingReplacement::PendingReplacement(PendingReplacement&& other) noexcept
    : folder_(std::move(other.folder_)), name_(std::move(other.name_)), destination_(std::move(other.destination_)),
      pieces_(std::move(other.pieces_)), mode_(other.mode_), check_(other.check_),
      unnamedFile_(std::exchange(other.unnamedFile_, -1)) {}

PendingReplacement::~PendingReplacement() {
    if (unnamedFile_ >= 0) ::close(unnamedFile_);
}

void PendingReplacement::commit() && {
    const FolderLock lock(*folder_);
    if (lock.isHeld()) removeStaleTemporaries(lock);
    Descriptor replaced(renameOverDestination());
    lock.sync();
    releaseInBackground(replaced);
}

namespace {

std::function<void(const fs::path&)>& beforeRenameHook() {
    static std::function<void(const fs::path&)> hook;
    return hook;
}

} // namespace

void setBeforeRenameHook(std::function<void(const fs::path&)> hook) {
    beforeRenameHook() = std::move(hook);
}

int PendingReplacement::renameOverDestination() {
    const Descriptor unnamed(std::exchange(unnamedFile_, -1));
    const std::string temporary = temporarySibling(name_);
    if (unnamed.get() < 0 || !link(unnamed.get(), *folder_, temporary))
        writeNamedFile(*folder_, temporary, pieces_, mode_, destination_);
    Descriptor replaced = replacedFile(*folder_, name_);
    const auto forget = [&] { ::unlinkat(folder_->fd(), temporary.c_str(), 0); };
    try {
        if (beforeRenameHook()) beforeRenameHook()(destination_);
        if (check_ == FolderCheck::staysAtItsPath) folder_->ensureStillAtItsPath(destination_);
    } catch (...) {
        forget();
        throw;
    }
    if (::renameat(folder_->fd(), temporary.c_str(), folder_->fd(), name_.c_str()) != 0) {
        const int error = errno;
        forget();
        fail("replace", destination_, error);
    }
    return replaced.release();
}

namespace {

// Each flush waits on the disk; several in flight share its journal's commits.
constexpr std::size_t sideBySideWriters = 8;
// A prepared file holds a descriptor until its rename, so a write of
// thousands of files goes a group at a time, never near the process's
// limit of open files.
constexpr std::size_t preparedAtOnce = 64;

// Every file written and flushed, on up to sideBySideWriters threads; the
// first failure in the files' order is thrown once all are done, and the
// prepared files are then dropped unnamed.
std::vector<PendingReplacement> preparedSideBySide(std::span<const FileBytes> files, mode_t mode, Links links) {
    std::vector<std::optional<PendingReplacement>> prepared(files.size());
    std::vector<std::exception_ptr> failures(files.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t index; (index = next++) < files.size();) {
            try {
                prepared[index].emplace(prepareReplacement(files[index].path, files[index].bytes, mode, links));
            } catch (...) {
                failures[index] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> threads;
    // A thread that cannot start leaves its share to the others.
    for (std::size_t worker = 1; worker < std::min(files.size(), sideBySideWriters); ++worker) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (auto& thread : threads) thread.join();
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);
    std::vector<PendingReplacement> ready;
    ready.reserve(files.size());
    for (auto& replacement : prepared) ready.push_back(std::move(*replacement));
    return ready;
}

} // namespace

// Renames the prepared files in order, each folder locked, swept and
// synced once after its last rename.
void renameInOrder(std::vector<PendingReplacement>& prepared) {
    for (std::size_t first = 0; first < prepared.size();) {
        const fs::path folder = prepared[first].folder_->path();
        const FolderLock lock(*prepared[first].folder_);
        if (lock.isHeld()) removeStaleTemporaries(lock);
        std::vector<Descriptor> replaced;
        std::size_t next = first;
        try {
            for (; next < prepared.size() && prepared[next].folder_->path() == folder; ++next)
                replaced.emplace_back(prepared[next].renameOverDestination());
        } catch (...) {
            // The renames made so far stand, so they are made durable too.
            lock.sync();
            throw;
        }
        lock.sync();
        for (auto& file : replaced) releaseInBackground(file);
        first = next;
    }
}

void writeAtomically(const std::vector<FileBytes>& files, mode_t mode, Links links) {
    const std::span<const FileBytes> all(files);
    for (std::size_t first = 0; first < all.size(); first += preparedAtOnce) {
        std::vector<PendingReplacement> prepared =
            preparedSideBySide(all.subspan(first, std::min(preparedAtOnce, all.size() - first)), mode, links);
        renameInOrder(prepared);
    }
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

bool exists(const fs::path& path) {
    std::error_code error;
    const bool found = fs::exists(path, error);
    if (error) throw operationError("check", path, error);
    return found;
}

void removeAll(const fs::path& path) {
    std::error_code error;
    fs::remove_all(path, error);
    if (error) throw operationError("remove", path, error);
}

void removeFiles(const std::vector<fs::path>& files) {
    std::vector<fs::path> folders;
    for (const auto& file : files) {
        if (::unlink(file.c_str()) != 0 && errno != ENOENT) fail("delete", file, errno);
        if (std::find(folders.begin(), folders.end(), file.parent_path()) == folders.end())
            folders.push_back(file.parent_path());
    }
    for (const auto& folder : folders) {
        const auto held = HeldFolder::open(folder);
        if (::fsync(held->fd()) != 0) fail("delete files in", held->path(), errno);
    }
}

} // namespace velmo::FileIO
