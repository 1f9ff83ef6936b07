/*
 * Gives the skill library three file-system steps: a name ordering, a test for whether a path is
 * occupied, and a folder copy. File-system failures are collected in error codes and rethrown
 * through FileIO::operationError, so the exception carries the failing step and its path.
 */
#include "libraries/SkillFileSystem.h"

#include "platform/FileIO.h"
#include "platform/ICUText.h"

#include <system_error>

namespace velmo::SkillFileSystem {
namespace fs = std::filesystem;

namespace {

std::string composed(std::string_view text) {
    const auto normalised = ICUText::normalized(ICUText::utf16(text), ICUText::NormalForm::composed);
    // Text that cannot be normalised is compared by its original bytes, so the ordering still gets
    // an answer.
    if (!normalised) return std::string(text);
    return ICUText::utf8(*normalised);
}

} // namespace

bool codePointLess(std::string_view a, std::string_view b) {
    // UTF-8 byte order is scalar order.
    return composed(a) < composed(b);
}

bool anythingAt(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // Must come before the error test, because a missing path can set the error code as well.
    if (status.type() == fs::file_type::not_found) return false;
    if (error) throw FileIO::operationError("inspect", path, error);
    return true;
}

void copyTree(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::create_directory(to, error);
    if (error) throw FileIO::operationError("create the folder", to, error);
    fs::directory_iterator entry(from, error);
    // A failed increment turns the iterator into the end iterator, so the reason is only visible
    // in error after the loop.
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const fs::path target = to / entry->path().filename();
        std::error_code copyError;
        fs::copy(entry->path(), target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, copyError);
        if (copyError) throw FileIO::operationError("copy", entry->path(), copyError);
    }
    if (error) throw FileIO::operationError("list", from, error);
}

} // namespace velmo::SkillFileSystem
