#pragma once

// File-system steps the skill library shares between its operations.
// Private to this folder.

#include <filesystem>
#include <string_view>

namespace velmo::SkillFileSystem {

// Ascending by Unicode scalar values after canonical composition (NFC), so
// the same name typed precomposed or decomposed sorts alike.
bool codePointLess(std::string_view a, std::string_view b);

// Whether anything is there, a dangling link included. A failure other than
// "not found" is thrown.
bool anythingAt(const std::filesystem::path& path);

// Creates `to` as a new folder and copies everything inside `from` into it:
// hidden entries too, links inside copied as links. A link given as `from`
// itself is followed, so the copy is a real folder and writing into it
// never reaches the link's target.
void copyTree(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace velmo::SkillFileSystem
