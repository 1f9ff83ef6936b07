#pragma once

#include <string>

namespace velmo {

// A secret value an importer found in a client's configuration. It travels
// back to the caller, which stores it in the keyring; it is never written
// to a workspace file.
struct ImportedSecret {
    std::string name;  // the keyring name to store it under
    std::string value; // the secret itself

    bool operator==(const ImportedSecret&) const = default;
};

} // namespace velmo
