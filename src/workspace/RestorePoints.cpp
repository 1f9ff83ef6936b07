/*
 * Counts backups by listing each category folder, going one level deeper under "skills", and
 * adding up visible names without checking what they are. Failing to list the top folder gives no
 * count, while a category or skill that cannot be listed adds 0.
 */
#include "workspace/RestorePoints.h"

#include <system_error>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;

bool isHidden(const fs::path& entry) { return entry.filename().string().starts_with('.'); }

// The visible entries of a folder; none when it cannot be listed.
std::optional<std::vector<fs::path>> visibleEntries(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return std::nullopt;
    std::vector<fs::path> entries;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) return std::nullopt;
        if (!isHidden(it->path())) entries.push_back(it->path());
    }
    return entries;
}

std::size_t visibleEntryCount(const fs::path& folder) {
    const auto entries = visibleEntries(folder);
    // A plain file lying among the folders cannot be listed either, so it also adds 0.
    return entries ? entries->size() : 0;
}

} // namespace

std::optional<std::size_t> countRestorePoints(const fs::path& backups) {
    std::error_code error;
    // The link itself is examined, not its target: a dangling link passes this test, then fails to
    // list and gives none instead of 0.
    if (!fs::exists(fs::symlink_status(backups, error))) return 0;
    const auto categories = visibleEntries(backups);
    if (!categories) return std::nullopt;
    std::size_t count = 0;
    for (const fs::path& category : *categories) {
        // With 3 entries in "config" and 2 in "skills/a" the result is 5; "skills/a" itself is not
        // counted.
        if (category.filename() != "skills") {
            count += visibleEntryCount(category);
            continue;
        }
        for (const fs::path& skill : visibleEntries(category).value_or(std::vector<fs::path>{}))
            count += visibleEntryCount(skill);
    }
    return count;
}

} // namespace velmo
