#pragma once

#include "store/Opener.h"

namespace velmo {

// Addresses and folders opened the desktop's way: xdg-open, started from an
// argument vector (never a shell), watched until it exits so its exit status
// tells whether a program took the target. Revealing an item asks the file
// manager service to show it selected, and opens its folder through xdg-open
// where no file manager answers.
class XdgOpener final : public Opener {
public:
    void openURL(const std::string& url, Opened opened) override;
    void openFolder(const std::filesystem::path& folder, Opened opened) override;
    void revealInFileManager(const std::filesystem::path& item, Opened opened) override;

private:
    static void open(const std::string& target, Opened opened);
};

} // namespace velmo
