/*
 * Writes and removes files that belong to the user, refusing those that are not plainly theirs to
 * change. Resolving a path follows its links by hand to the final file, checks kind, owner and
 * permission, and yields a Target holding the file, its mode and, where possible, its open folder.
 * Writing, removing and the later check then work through that held folder, so a folder swapped at
 * the same path after the checks is not mistaken for the checked one. A Target without a folder is
 * handled by path alone.
 */
#include "platform/OwnedFile.h"

#include "platform/FileIO.h"
#include "platform/FileIOPieces.h"
#include "platform/UserFacingError.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace velmo::OwnedFile {
namespace fs = std::filesystem;

namespace {

// A chain of 40 links still resolves, since the loop looks at 41 paths; a 41st link is an error.
constexpr int maximumLinkHops = 40;
constexpr mode_t newFileMode = 0600;

// When a link was followed, the message names both ends, as in "a is a link to b, which is
// read-only", so the user sees which file is the obstacle.
[[noreturn]] void refuse(const fs::path& path, const fs::path& file, const std::string& reason) {
    const std::string subject =
        path == file ? file.string() : path.string() + " is a link to " + file.string() + ", which";
    throw UserFacingError(subject + " " + reason + "; Velmo left it as it is.");
}

// Inode numbers repeat across file systems, so the device must match too.
bool isSameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file's folder held open, and the file as seen through it: the
// checks below are made on what the write will replace.
std::shared_ptr<const HeldFolder> heldFolderOf(const fs::path& path, const fs::path& file, struct stat& info) {
    auto folder = HeldFolder::open(file.parent_path());
    struct stat seen{};
    // Links are not followed here: one put in the file's place since the first lstat has another
    // inode and counts as a change.
    if (::fstatat(folder->fd(), file.filename().c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !isSameFile(seen, info))
        refuse(path, file, "changed while Velmo checked it");
    // The caller's checks then judge this newer state, not the one from before the folder was
    // opened.
    info = seen;
    return folder;
}

Target existingFile(const fs::path& path, const fs::path& file, struct stat info) {
    auto folder = heldFolderOf(path, file, info);
    if (!S_ISREG(info.st_mode))
        refuse(path, file, "is " + FileIO::fileKind(info.st_mode) + ", not a regular file");
    if (info.st_uid != ::geteuid())
        refuse(path, file, "belongs to another user");
    // Replacing a file needs write permission on its folder only, so the file's own read-only bit
    // has to be honoured here.
    if ((info.st_mode & S_IWUSR) == 0)
        refuse(path, file, "is read-only");
    // Drops the file type and keeps the permission bits: 0100644 becomes 0644.
    return {file, info.st_mode & 07777, std::move(folder)};
}

// With the folder /home/a, the file /home/a/x/y gives "x/y" and is inside, while /home/b/y gives
// "../b/y" and the folder itself gives ".", which are not.
bool isInside(const fs::path& folder, const fs::path& file) {
    std::error_code error;
    const fs::path relative = fs::weakly_canonical(file, error).lexically_relative(fs::weakly_canonical(folder, error));
    return !error && !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// The folder that will hold a new file, or the nearest one of its parents
// that exists: the folders made on the way are the user's own.
fs::path existingFolderOf(const fs::path& file) {
    // Made absolute so that the walk up ends at the root, which has no relative part left.
    fs::path folder = fs::absolute(file).parent_path();
    std::error_code error;
    while (!fs::exists(folder, error) && folder.has_relative_path())
        folder = folder.parent_path();
    return folder;
}

Target newFile(const fs::path& path, const fs::path& file, bool throughLink, const fs::path& home) {
    // Only a dangling link is confined to the home folder; a path given directly may name a new
    // file elsewhere.
    if (throughLink && !isInside(home, file))
        throw UserFacingError(path.string() + " is a link to " + file.string() +
                              ", outside the home folder; Velmo left it as it is.");
    const fs::path folder = existingFolderOf(file);
    struct stat info{};
    if (::stat(folder.c_str(), &info) != 0)
        throw FileIO::operationError("write", file, std::error_code(errno, std::generic_category()));
    if (info.st_uid != ::geteuid())
        throw UserFacingError("Velmo did not create " + file.string() + ": its folder " + folder.string() +
                              " belongs to another user.");
    // The direct parent does not exist yet, so there is no folder to hold.
    if (folder != fs::absolute(file).parent_path())
        return {file, std::nullopt, nullptr};
    auto held = HeldFolder::open(folder);
    struct stat heldInfo{};
    // The owner was checked by path, so the opened folder must be that same one.
    if (::fstat(held->fd(), &heldInfo) != 0 || !isSameFile(heldInfo, info))
        throw UserFacingError("Velmo did not create " + file.string() + ": its folder " + folder.string() +
                              " changed while Velmo checked it.");
    return {file, std::nullopt, std::move(held)};
}

} // namespace

Target resolve(const fs::path& path, const fs::path& home) {
    fs::path current = path;
    bool throughLink = false;
    for (int hops = 0; hops <= maximumLinkHops; ++hops) {
        struct stat info{};
        if (::lstat(current.c_str(), &info) != 0) {
            // A missing file is a valid target, also at the end of a link.
            if (errno == ENOENT)
                return newFile(path, current, throughLink, home);
            throw FileIO::operationError("write", current, std::error_code(errno, std::generic_category()));
        }
        if (!S_ISLNK(info.st_mode))
            return existingFile(path, current, info);
        std::error_code error;
        const fs::path target = fs::read_symlink(current, error);
        if (error)
            throw FileIO::operationError("resolve the link", current, error);
        // A relative link counts from its own folder: /home/a/x pointing to b leads to /home/a/b.
        current = target.is_absolute() ? target : current.parent_path() / target;
        throughLink = true;
    }
    throw FileIO::operationError("resolve the link", path, std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

void write(const Target& target, std::string_view bytes, std::optional<mode_t> mode) {
    prepareWrite(target, bytes, mode).commit();
}

FileIO::PendingReplacement prepareWrite(const Target& target, std::string_view bytes, std::optional<mode_t> mode) {
    // An explicit mode wins, then that of the existing file, then 0600 for a new one.
    const mode_t written = mode.value_or(target.mode.value_or(newFileMode));
    // The target is no link: what is replaced is the file itself.
    if (!target.folder)
        return FileIO::prepareReplacement(target.file, bytes, written, FileIO::Links::replace);
    return FileIO::prepareReplacementIn(target.folder, target.file.filename().string(),
                                        FileIO::Pieces([bytes](const auto& sink) { sink(bytes); }), written);
}

void write(const fs::path& path, std::string_view bytes, const fs::path& home) {
    write(resolve(path, home), bytes);
}

void remove(const Target& target) {
    // Fails before anything is deleted if the folder has moved from its path.
    if (target.folder)
        target.folder->ensureStillAtItsPath(target.file);
    const int removed = target.folder ? ::unlinkat(target.folder->fd(), target.file.filename().c_str(), 0)
                                      : ::unlink(target.file.c_str());
    // A file already gone counts as removed.
    if (removed != 0 && errno != ENOENT)
        throw FileIO::operationError("remove", target.file, std::error_code(errno, std::generic_category()));
}

void ensureInPlace(const Target& target) {
    if (!target.folder)
        return;
    target.folder->ensureStillAtItsPath(target.file);
    struct stat inFolder{}, atPath{};
    // Compares the entry in the held folder with the one the path leads to now; a difference means
    // that something else took its place.
    if (::fstatat(target.folder->fd(), target.file.filename().c_str(), &inFolder, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::lstat(target.file.c_str(), &atPath) != 0 || !isSameFile(inFolder, atPath))
        throw UserFacingError(target.file.string() + " was replaced while Velmo wrote it; Velmo stopped there.");
}

} // namespace velmo::OwnedFile
