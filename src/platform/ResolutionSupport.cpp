/*
 * Offers the file test, path normalisation and output decoding that command resolution relies on,
 * with failures reported through return values.
 */
#include "platform/ResolutionSupport.h"

#include "platform/Text.h"

#include <sys/stat.h>
#include <unistd.h>

namespace velmo::ResolutionSupport {

bool isExecutableFile(const std::filesystem::path& path) {
    struct stat status {};
    // Folders usually carry the execute bit as well, so that bit alone would accept them.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    return ::access(path.c_str(), X_OK) == 0;
}

std::filesystem::path standardized(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        absolute = path;
    std::filesystem::path normal = absolute.lexically_normal();
    // "/usr/bin/" normalises with an empty file name, and its parent is "/usr/bin". The root has
    // no relative part and stays "/".
    if (normal.has_relative_path() && !normal.has_filename())
        normal = normal.parent_path();
    return normal;
}

std::string decodedOutput(std::string_view bytes) {
    // Trimming replaces invalid bytes too.
    return Text::trimmed(bytes);
}

} // namespace velmo::ResolutionSupport
