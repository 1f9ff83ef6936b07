#pragma once

#include "platform/UUID.h"

#include <string>

namespace velmo {

// A server file that a load set aside because another file holds a server
// with the same id (a save of an older version cut short, or a copy made by
// hand). The load keeps the file the last completed save wrote; the next
// save removes the other.
struct DuplicateServerFile {
    UUID id;
    std::string serverName;   // as the kept file names it
    std::string keptFile;     // "<stem>.json" in servers/
    std::string setAsideFile; // "<stem>.json" in servers/

    bool operator==(const DuplicateServerFile&) const = default;
};

} // namespace velmo
