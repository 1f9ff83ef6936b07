#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// The earlier bytes of every file that one change of the workspace
// (WorkspaceFileChange) touches, on the disk from before the change's first
// write until after its last. While the record exists the files it names
// may be half changed, by a writer still at work or by one that was killed
// or lost its power on the way: what they held before is what the workspace
// holds. Readers take those bytes from the record; a writer holding the
// workspace lock meets only records of writers that died, and undoes their
// changes before its own.
class WorkspaceUndoRecord {
public:
    struct Earlier {
        std::string file;                 // under the root: "workspace.json", "servers/<name>.json"
        std::optional<std::string> bytes; // none: there was no file
        bool operator==(const Earlier&) const = default;
    };

    WorkspaceUndoRecord(std::filesystem::path root, std::vector<Earlier> files);

    // The record of the change under way below `root`, or none. A record
    // that cannot be read throws, and nothing is touched.
    static std::optional<WorkspaceUndoRecord> read(const std::filesystem::path& root);
    static std::filesystem::path location(const std::filesystem::path& root);

    const std::vector<Earlier>& files() const { return files_; }
    // What the record keeps of a file below the root, if it names it.
    const Earlier* find(const std::filesystem::path& file) const;

    // Puts the record on the disk, durably: the change may begin.
    void write() const;
    // Gives every file its earlier bytes back (new files go first, freeing
    // room on a full disk), then removes the record. A file that cannot be
    // put back throws, and the record stays for the next writer to finish.
    void undo() const;
    // Removes the record durably: the change is complete.
    void discard() const;

private:
    std::filesystem::path root_;
    std::vector<Earlier> files_;
};

} // namespace velmo
