/*
 * Saves the bytes a restore is about to replace, unless the folder already has them. A search by
 * size and then by content decides that, and a new private file is written only when nothing
 * matches. Pruning comes after the write and gets isCopy as its filter.
 */
#include "workspace/BeforeRestoreCopy.h"

#include "platform/FileIO.h"
#include "platform/UUID.h"
#include "workspace/StoreBackup.h"

#include <string>
#include <system_error>

namespace velmo::BeforeRestoreCopy {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view prefix = "before-restore-";
constexpr std::string_view extension = ".snapshot";

// Compared as it is read, so a file of megabytes is never held twice.
bool holds(const fs::path& file, std::string_view bytes) {
    std::size_t matched = 0;
    bool equal = true;
    try {
        FileIO::readInPieces(file, [&](std::string_view piece) {
            // Once a piece differs, equal stays false and substr is no longer called, which
            // matters because it throws when matched lies past the end. With 5 bytes and pieces of
            // 4 and 4, the second substr gives 1 byte and the comparison fails.
            equal = equal && bytes.substr(matched, piece.size()) == piece;
            matched += piece.size();
        });
    } catch (const UserFacingError&) {
        return false;
    }
    return equal && matched == bytes.size();
}

bool folderHolds(const fs::path& folder, std::string_view bytes) {
    // A folder that cannot be listed counts as holding nothing, so keep goes on to write.
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code statusError;
        if (entry->path().filename().string().starts_with('.') ||
            !fs::is_regular_file(entry->symlink_status(statusError)))
            continue;
        std::error_code sizeError;
        if (entry->file_size(sizeError) == bytes.size() && !sizeError && holds(entry->path(), bytes))
            return true;
    }
    return false;
}

} // namespace

bool isCopy(const fs::path& entry) {
    const std::string name = entry.filename().string();
    std::error_code error;
    // symlink_status does not follow links, so a link with a matching name is no copy.
    return name.starts_with(prefix) && name.ends_with(extension) && fs::is_regular_file(fs::symlink_status(entry, error));
}

bool keep(const fs::path& folder, std::string_view bytes) {
    if (folderHolds(folder, bytes))
        return false;
    FileIO::writeAtomically(folder / (std::string(prefix) + UUID::generate().text() + std::string(extension)), bytes, 0600);
    StoreBackup::prune(folder, isCopy);
    return true;
}

} // namespace velmo::BeforeRestoreCopy
