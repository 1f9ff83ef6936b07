#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace velmo {

// Hands addresses and folders to the desktop (xdg-open and the file
// manager). Each request returns at once; `opened` is told once, on the
// main executor, when the desktop has answered: false when the request was
// refused or the desktop's opener failed (xdg-open exits 3 when no program
// takes a mail address).
class Opener {
public:
    using Opened = std::function<void(bool opened)>;

    virtual ~Opener() = default;

    // An http(s) or mailto address, in the user's browser or mail program.
    virtual void openURL(const std::string& url, Opened opened) = 0;
    // The folder itself, in the file manager.
    virtual void openFolder(const std::filesystem::path& folder, Opened opened) = 0;
    // The file manager on the item's folder, with the item selected where
    // the file manager can do that.
    virtual void revealInFileManager(const std::filesystem::path& item, Opened opened) = 0;
};

} // namespace velmo
