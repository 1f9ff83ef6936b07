#pragma once

// File-system checks shared by the folder walks of the client catalogue and
// of discovery.

#include <filesystem>

namespace velmo::FolderWalk {

// A name beginning with ".".
bool isHidden(const std::filesystem::path& entry);

// The folder as the walks compare against it: absolute, links resolved.
// Falls back to the lexically normal form when it cannot be resolved.
std::filesystem::path resolvedFolder(const std::filesystem::path& folder);

// Whether `entry`, met while walking the folder `resolvedRoot` (see
// resolvedFolder), leads to something inside it: an entry that is not a
// link, or a link whose final target lies under the root. A walk never
// follows a link that leaves its folder.
bool staysInside(const std::filesystem::directory_entry& entry, const std::filesystem::path& resolvedRoot);

// Whether `path` lies in `folder` or below it, compared component by
// component after lexical normalisation.
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& folder);

} // namespace velmo::FolderWalk
