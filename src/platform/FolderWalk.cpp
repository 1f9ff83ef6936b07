/*
 * Keeps folder walks within their root by comparing paths: resolvedFolder gives the root with its
 * links resolved where it can, and staysInside resolves a linked entry the same way, then asks
 * isWithin about the two.
 */
#include "platform/FolderWalk.h"

#include <algorithm>

namespace velmo::FolderWalk {
namespace fs = std::filesystem;

bool isHidden(const fs::path& entry) {
    const std::string name = entry.filename().string();
    return !name.empty() && name.front() == '.';
}

fs::path resolvedFolder(const fs::path& folder) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::absolute(folder, error), error);
    return error ? folder.lexically_normal() : resolved;
}

bool isWithin(const fs::path& path, const fs::path& folder) {
    const fs::path normalPath = path.lexically_normal();
    fs::path normalFolder = folder.lexically_normal();
    // "a/b/" and "a/b" name one folder; the empty last component of the
    // first must not take part in the comparison.
    if (!normalFolder.empty() && normalFolder.filename().empty()) normalFolder = normalFolder.parent_path();
    // For /a/bc in /a/b the mismatch comes at "b", before the folder's end, so the answer is
    // false, where a plain text prefix would match.
    auto [pathEnd, folderEnd] =
        std::mismatch(normalPath.begin(), normalPath.end(), normalFolder.begin(), normalFolder.end());
    return folderEnd == normalFolder.end();
}

bool staysInside(const fs::directory_entry& entry, const fs::path& resolvedRoot) {
    std::error_code error;
    // A failed look at the entry counts as outside.
    if (!entry.is_symlink(error)) return !error;
    const fs::path target = fs::weakly_canonical(entry.path(), error);
    return !error && isWithin(target, resolvedRoot);
}

} // namespace velmo::FolderWalk
