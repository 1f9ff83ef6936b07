#pragma once

#include <filesystem>
#include <string>

namespace velmo {

// A skill folder found in the library or in a client's skill folder.
struct DiscoveredSkill {
    std::string name;          // the normalised skill name
    std::string summary;       // the normalised description
    std::string sourceClient;  // display name of the client whose folder holds it
    std::string sourcePath;    // the folder for display, the home folder shown as "~"
    std::filesystem::path url; // the folder itself
};

} // namespace velmo
