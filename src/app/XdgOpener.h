#pragma once

#include "store/Opener.h"

namespace velmo {

// Addresses and folders opened the desktop's way: xdg-open, started from an
// argument vector (never a shell) and left to run on its own. Revealing an
// item asks the file manager service to show it selected, and opens its
// folder through xdg-open where no file manager answers.
class XdgOpener final : public Opener {
public:
    bool openURL(const std::string& url) override;
    bool openFolder(const std::filesystem::path& folder) override;
    bool revealInFileManager(const std::filesystem::path& item) override;

private:
    static bool open(const std::string& target);
};

} // namespace velmo
