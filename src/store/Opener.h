#pragma once

#include <filesystem>
#include <string>

namespace velmo {

// Hands addresses and folders to the desktop (xdg-open and the file
// manager). Each returns whether the desktop accepted the request.
class Opener {
public:
    virtual ~Opener() = default;

    // An http(s) or mailto address, in the user's browser or mail program.
    virtual bool openURL(const std::string& url) = 0;
    // The folder itself, in the file manager.
    virtual bool openFolder(const std::filesystem::path& folder) = 0;
    // The file manager on the item's folder, with the item selected where
    // the file manager can do that.
    virtual bool revealInFileManager(const std::filesystem::path& item) = 0;
};

} // namespace velmo
