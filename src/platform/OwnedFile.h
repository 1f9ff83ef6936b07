#pragma once

#include "platform/FileIO.h"
#include "platform/HeldFolder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/types.h>

namespace velmo {

// Writes of a file that belongs to the user and that other programs read
// too: a client's configuration. Its links are resolved first, and only a
// regular file the user owns and may write is replaced, keeping its mode;
// a missing one is created 0600, in a folder the user owns, and through a
// link only inside the home folder. Anything else is refused with a
// sentence naming the file, before a byte is written, so a link cannot
// carry a write to another user's file or out of the home folder, and a
// file the user made read-only stays as it is.
namespace OwnedFile {

struct Target {
    // The file the write lands on: the final target of the links.
    std::filesystem::path file;
    // The existing file's permission bits; none when there is no file yet.
    std::optional<mode_t> mode;
    // The folder holding `file`, as it was when checked: writes and removals
    // go through it, so a folder swapped for another one (or a link) by
    // someone who may write its parent is never written into. None for a
    // new file whose folder is still to be made.
    std::shared_ptr<const HeldFolder> folder;
};

// Where a write of `path` would land; throws a UserFacingError when it
// must not happen.
Target resolve(const std::filesystem::path& path, const std::filesystem::path& home);

// Replaces the target atomically with `mode`, the existing file's mode by
// default (0600 for a new file).
void write(const Target& target, std::string_view bytes, std::optional<mode_t> mode = std::nullopt);

// write up to its last step: the bytes on the disk, the target replaced
// by the commit. `bytes` must outlive the commit.
FileIO::PendingReplacement prepareWrite(const Target& target, std::string_view bytes,
                                        std::optional<mode_t> mode = std::nullopt);

// resolve, then write.
void write(const std::filesystem::path& path, std::string_view bytes, const std::filesystem::path& home);

// Removes the target's file, also one written since it was checked;
// nothing there is no failure.
void remove(const Target& target);

// Throws, with a sentence naming the file, unless the target's path still
// leads into its checked folder and to the very file in it: after the file
// was read back through its path, that read saw the file written.
void ensureInPlace(const Target& target);

} // namespace OwnedFile
} // namespace velmo
