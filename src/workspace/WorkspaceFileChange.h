#pragma once

#include "platform/FileIO.h"
#include "workspace/WorkspaceUndoRecord.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// One change of the workspace that writes or removes several files (the
// server files and the manifest): whole or not at all, also across a kill,
// a crash or a power cut. The change is only planned until commit(), which
// first puts the earlier bytes of every file it touches on the disk
// (WorkspaceUndoRecord), then makes the writes and removals in the planned
// order, then drops that record. A change that fails on the way (a full
// disk) is undone at once; one whose process died is undone by the next
// writer, and readers take the earlier bytes meanwhile. The caller holds the
// workspace lock throughout.
class WorkspaceFileChange {
public:
    // Files below `root` only; the record is kept there.
    explicit WorkspaceFileChange(std::filesystem::path root) : root_(std::move(root)) {}

    // Replaces the file atomically, private (0600).
    void write(const std::filesystem::path& file, std::string bytes);
    // Replaces the files as one write of several (FileIO), in order.
    void write(const std::vector<FileIO::FileBytes>& files);
    // Removes the files, durably; a file not there is no failure.
    void remove(const std::vector<std::filesystem::path>& files);
    // Carries the change out. Throws what failed, with every file put back.
    void commit();

private:
    struct Step {
        enum class Kind { write, remove } kind;
        std::vector<std::filesystem::path> files;
        std::vector<std::string> bytes; // one per file of a write
    };

    // The earlier bytes of each file whose bytes the change alters.
    std::vector<WorkspaceUndoRecord::Earlier> earlierBytes() const;
    void carryOut() const;

    std::filesystem::path root_;
    std::vector<Step> steps_;
};

} // namespace velmo
