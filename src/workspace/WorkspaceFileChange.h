#pragma once

#include "platform/FileIO.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// One change of the workspace that writes or removes several files (the
// server files and the manifest): whole or not at all. Each file's
// earlier bytes are kept before it is touched, and a change that is not
// committed (a write failed on a full disk, say) puts every file back as
// it was when it ends, so a server whose manifest write failed does not
// appear at the next start.
class WorkspaceFileChange {
public:
    WorkspaceFileChange() = default;
    WorkspaceFileChange(const WorkspaceFileChange&) = delete;
    WorkspaceFileChange& operator=(const WorkspaceFileChange&) = delete;
    // Puts the files back unless the change was committed.
    ~WorkspaceFileChange();

    // Replaces the file atomically, private (0600).
    void write(const std::filesystem::path& file, std::string_view bytes);
    // Replaces the files as one write of several (FileIO), in order.
    void write(const std::vector<FileIO::FileBytes>& files);
    // Removes the file; nothing there is no failure.
    void remove(const std::filesystem::path& file);
    // Every write and removal stands.
    void commit() { earlier_.clear(); }

private:
    struct Earlier {
        std::filesystem::path file;
        std::optional<std::string> bytes; // none: there was no file
        bool changed = false;             // whether the change gave it other bytes
    };

    Earlier& keepEarlier(const std::filesystem::path& file);
    void rollBack() noexcept;

    std::vector<Earlier> earlier_;
};

} // namespace velmo
