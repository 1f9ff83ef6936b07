#include "workspace/WorkspaceFileChange.h"

#include "platform/FileIO.h"

#include <algorithm>
#include <system_error>

namespace velmo {
namespace fs = std::filesystem;

WorkspaceFileChange::~WorkspaceFileChange() {
    rollBack();
}

WorkspaceFileChange::Earlier& WorkspaceFileChange::keepEarlier(const fs::path& file) {
    const auto kept = std::find_if(earlier_.begin(), earlier_.end(), [&](const Earlier& earlier) { return earlier.file == file; });
    if (kept != earlier_.end())
        return *kept;
    return earlier_.emplace_back(Earlier{file, FileIO::readIfExists(file)});
}

void WorkspaceFileChange::write(const fs::path& file, std::string_view bytes) {
    write(std::vector<FileIO::FileBytes>{{file, bytes}});
}

void WorkspaceFileChange::write(const std::vector<FileIO::FileBytes>& files) {
    for (const auto& file : files) {
        Earlier& earlier = keepEarlier(file.path);
        earlier.changed = earlier.changed || earlier.bytes != file.bytes;
    }
    FileIO::writeAtomically(files, 0600);
}

void WorkspaceFileChange::remove(const fs::path& file) {
    Earlier& earlier = keepEarlier(file);
    earlier.changed = earlier.changed || earlier.bytes.has_value();
    std::error_code error;
    fs::remove(file, error);
    if (error)
        throw FileIO::operationError("delete", file, error);
}

void WorkspaceFileChange::rollBack() noexcept {
    // New files go first: on a full disk that frees the room the earlier
    // bytes need to be written back.
    for (const Earlier& earlier : earlier_) {
        std::error_code ignored;
        if (earlier.changed && !earlier.bytes)
            fs::remove(earlier.file, ignored);
    }
    for (auto earlier = earlier_.rbegin(); earlier != earlier_.rend(); ++earlier) {
        if (!earlier->changed || !earlier->bytes)
            continue;
        try {
            FileIO::writeAtomically(earlier->file, *earlier->bytes, 0600);
        } catch (...) {
            // The failure that ended the change is the one the user sees.
        }
    }
    earlier_.clear();
}

} // namespace velmo
