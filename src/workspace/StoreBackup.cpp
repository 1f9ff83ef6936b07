/*
 * Keeps dated copies of a file under backups/<category> and deletes the oldest beyond a fixed
 * count. snapshot writes its copy first and then calls prune, so the new copy is counted in the
 * same pass. Both swallow their errors, so a failed copy or deletion does not reach the caller.
 * visibleFilesWithExtension builds a filter for prune; entries a filter rejects are neither
 * counted nor deleted.
 */
#include "workspace/StoreBackup.h"

#include "platform/FileIO.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace velmo::StoreBackup {
namespace fs = std::filesystem;

namespace {

struct Entry {
    fs::path path;
    std::optional<fs::file_time_type> modified; // none: unreadable, the oldest
};

bool isNewer(const Entry& a, const Entry& b)
{
    // A dated entry beats an undated one, and two undated entries tie, which keeps the ordering
    // valid for the sort.
    if (!a.modified || !b.modified)
        return a.modified.has_value() && !b.modified.has_value();
    return *a.modified > *b.modified;
}

} // namespace

void snapshot(const fs::path& file, std::string_view category, const fs::path& rootURL,
              Dates::TimePoint now) noexcept
{
    try {
        std::error_code error;
        // With no file to copy, this leaves the whole function, so pruning is skipped too.
        if (!fs::exists(file, error))
            return;
        const fs::path folder = rootURL / "backups" / std::string(category);
        fs::create_directories(folder, error);
        const fs::path backup = folder / (file.stem().string() + "-" + Dates::utcBackupStamp(now) +
                                          file.extension().string());
        // Two snapshots with the same stamp share a name; the later one replaces the earlier.
        fs::remove_all(backup, error);
        // Written through the atomic path so the copy is private from the start.
        if (const auto bytes = FileIO::readIfExists(file))
            FileIO::writeAtomically(backup, *bytes, 0600);
    } catch (...) {
        // A backup never stands in the way of the save that asked for it.
    }
    prune(rootURL / "backups" / std::string(category));
}

void prune(const fs::path& folder, const RotatingEntry& isRotating) noexcept
{
    try {
        std::error_code error;
        std::vector<Entry> entries;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            if (isRotating && !isRotating(it->path()))
                continue;
            // Kept apart from the loop's error, so one unreadable date does not end the listing.
            std::error_code dateError;
            const auto modified = it->last_write_time(dateError);
            entries.push_back({it->path(), dateError ? std::nullopt : std::optional(modified)});
        }
        // A listing that broke off deletes nothing. The size check also keeps the iterator offset
        // below within range.
        if (error || entries.size() <= keptBackupCount)
            return;
        std::stable_sort(entries.begin(), entries.end(), isNewer);
        for (auto it = entries.begin() + keptBackupCount; it != entries.end(); ++it) {
            std::error_code ignored;
            fs::remove_all(it->path, ignored);
        }
    } catch (...) {
        // Pruning is housekeeping; a failure leaves an extra copy behind.
    }
}

RotatingEntry visibleFilesWithExtension(std::string extension)
{
    // symlink_status does not follow links, so a link to a matching file is rejected. With "json",
    // "a.json" passes and ".a.json" does not.
    return [dotted = "." + std::move(extension)](const fs::path& entry) {
        std::error_code error;
        return !entry.filename().string().starts_with(".") && entry.extension() == dotted &&
               fs::is_regular_file(fs::symlink_status(entry, error));
    };
}

} // namespace velmo::StoreBackup
