#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// What changed in a client's servers outside Velmo since its last sync:
// the names its configuration files hold now against the recorded ones.
struct ClientDriftDiff {
    std::vector<std::string> added;   // ascending
    std::vector<std::string> removed; // ascending

    // Reads every existing configuration file of the named client. The
    // router entry is never reported; an unknown client gives an empty diff.
    static ClientDriftDiff compute(std::string_view clientName,
                                   const std::vector<std::string>& deployedServerNames,
                                   const std::filesystem::path& home);

    // "2 servers added · 1 removed outside Velmo"; "Changed outside Velmo"
    // when neither list has names.
    std::string summary() const;

    bool operator==(const ClientDriftDiff&) const = default;
};

} // namespace velmo
