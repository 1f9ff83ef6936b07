#pragma once

#include "platform/UserFacingError.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>
#include <sys/types.h>

namespace velmo {

class HeldFolder;

// Whole-file reading and atomic replacement. Only "does not exist" reads as
// absent; any other failure, or bytes that are not UTF-8 where text is asked
// for, throws a UserFacingError naming the file.
namespace FileIO {

// A file operation that failed, with the system's reason kept for callers
// that act on it (a permission probe).
class OperationError : public UserFacingError {
public:
    OperationError(const std::string& text, std::error_code reason);
    const std::error_code& reason() const { return reason_; }

private:
    std::error_code reason_;
};

// "Could not <verb> <path>: <reason>.": the one sentence for a file
// operation that failed, whichever layer tried it ("Could not read
// /home/ann/.claude.json: Permission denied.").
OperationError operationError(std::string_view verb, const std::filesystem::path& path, const std::error_code& reason);

// The file's bytes, or nullopt when it does not exist. Every read opens
// without blocking and refuses anything but a regular file (a FIFO, a
// socket, a device, a folder) with an error naming the path, so no read
// can wait for a writer that never comes.
std::optional<std::string> readIfExists(const std::filesystem::path& path);

// The same, but text that is not valid UTF-8 is refused.
std::optional<std::string> readTextIfExists(const std::filesystem::path& path);

// The refusal readTextIfExists gives for bytes that are not UTF-8, for a
// caller that checks them itself beside other work.
UserFacingError notUTF8Text(const std::filesystem::path& path);

// The file's bytes; a missing file is an error too.
std::string read(const std::filesystem::path& path);

// Reads the file in pieces of a fixed size, handing each to `piece` in
// order, with the errors of readIfExists: for checking a file of megabytes
// against bytes the caller already holds without a second copy of it in
// memory. False when the file does not exist.
bool readInPieces(const std::filesystem::path& path, const std::function<void(std::string_view)>& piece);

enum class Links { follow, replace };

// Writes the bytes to a new file created with `mode` in the same folder,
// fsyncs it, then renames it over the destination, so the destination
// always holds the old text or the new. Where the file system allows, the
// new file has no name while it is written (O_TMPFILE); it is named
// ".<name>.tmp-<random>" only under a lock on the folder, and the next
// write into the same folder removes every such name that killed writers
// left there, whichever file they were writing.
// By default a symbolic link at `path` is resolved first, so the link
// survives and its target changes; with Links::replace the link itself is
// replaced, so nothing is ever written through it (for files that hold
// secrets).
// Creates missing parent folders (default mode).
void writeAtomically(const std::filesystem::path& path, std::string_view bytes,
                     mode_t mode = 0600, Links links = Links::follow);

// A file's bytes handed over piece by piece, in order, to the sink it is
// called with; it may be called more than once and gives the same bytes
// each time. For a file of megabytes made from another (a pre-takeover
// snapshot in Base64) that is never held whole in memory.
using Pieces = std::function<void(const std::function<void(std::string_view)>& sink)>;

// One file of a write of several.
struct FileBytes {
    std::filesystem::path path;
    std::string_view bytes;
};

// A replacement written by writeAtomically up to its last step: the new
// bytes are on the disk, under no name where the file system allows, and
// commit() puts them in place. Dropped uncommitted, it leaves nothing. For
// writing two files side by side when one must be in place before the
// other replaces anything: a backup before the file it keeps.
// Every step after the folder is opened goes through its descriptor, so
// the file lands in the folder it was prepared in.
class PendingReplacement {
public:
    // Whether the commit also requires the folder to be still at its path.
    enum class FolderCheck { none, staysAtItsPath };

    // Writes and flushes the bytes in the folder, as `destination` there.
    PendingReplacement(std::shared_ptr<const HeldFolder> folder, std::filesystem::path destination, Pieces pieces,
                       mode_t mode, FolderCheck check);
    PendingReplacement(PendingReplacement&& other) noexcept;
    PendingReplacement& operator=(PendingReplacement&&) = delete;
    ~PendingReplacement();

    // Renames the new file over the destination and syncs the folder.
    // With FolderCheck::staysAtItsPath a folder no longer at its path is
    // refused just before the rename, and nothing is replaced.
    void commit() &&;

private:
    friend void renameInOrder(std::vector<PendingReplacement>& prepared);
    // The rename alone, under the folder's lock; the file it replaced, when
    // that one is large enough to be released off the writer's path.
    int renameOverDestination();

    std::shared_ptr<const HeldFolder> folder_;
    std::string name_; // in folder_
    std::filesystem::path destination_;
    // For a file system without unnamed files, whose file is written at commit.
    Pieces pieces_;
    mode_t mode_;
    FolderCheck check_;
    int unnamedFile_ = -1;
};

// For tests of a folder that changes under a write: runs with the
// destination just before each rename of a replacement. Unset, nothing runs.
void setBeforeRenameHook(std::function<void(const std::filesystem::path& destination)> hook);

// Writes every file as writeAtomically does, each replacing its destination
// whole: the new files are written and flushed side by side, then renamed
// in the given order, every folder locked, swept and synced once after its
// last rename, so each folder's renames are durable before the next
// folder's file replaces anything. The files go in groups of 64, so that
// the prepared files' descriptors stay few. A file that cannot be written
// stops the write before any rename of its group; a rename that fails
// stops it at that file; the earlier files stand either way (a caller that
// needs all or nothing puts them back, as WorkspaceFileChange does).
void writeAtomically(const std::vector<FileBytes>& files, mode_t mode = 0600, Links links = Links::follow);

// writeAtomically short of the rename; `bytes` must outlive the commit.
PendingReplacement prepareReplacement(const std::filesystem::path& path, std::string_view bytes,
                                      mode_t mode = 0600, Links links = Links::follow);

// The final target of `path` when it is a symbolic link (relative targets
// resolved against the link's folder), else `path` itself.
std::filesystem::path resolveLinkTarget(const std::filesystem::path& path);

bool isValidUTF8(std::string_view text);

// What a file of this type is, for sentences: "a named pipe", "a socket",
// "a device", "a folder", "a regular file".
std::string fileKind(mode_t mode);

// "<stem>.<extension>" in the folder, or "<stem>-2.<extension>", "-3" ...
// when that name is taken (by anything, a dangling link included), so that two
// copies made within one timestamp never replace each other.
std::filesystem::path unusedFileName(const std::filesystem::path& folder, const std::string& stem,
                                     const std::string& extension);

// Creates the folder and its parents; sets `mode` on the leaf when given.
void createDirectories(const std::filesystem::path& path,
                       std::optional<mode_t> mode = std::nullopt);

// Whether something is at `path` (links followed). Only "does not exist"
// answers no; any other failure to look throws.
bool exists(const std::filesystem::path& path);

// Removes the file, link or folder with everything in it; nothing there is
// no failure.
void removeAll(const std::filesystem::path& path);

// Removes the files (a folder among them is refused, never emptied), then
// syncs each of their folders once, so that the removals survive a power
// cut; a file not there is no failure. Stops at the first that cannot go.
void removeFiles(const std::vector<std::filesystem::path>& files);

} // namespace FileIO
} // namespace velmo
