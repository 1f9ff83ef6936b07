#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// What changed in a client's servers outside Velmo since its last sync:
// the names its configuration files hold now against the recorded ones.
struct ClientDriftDiff {
    std::vector<std::string> added;   // ascending
    std::vector<std::string> removed; // ascending
    // Why a configuration file could not be read (a named pipe, no
    // permission, not UTF-8); the lists are then empty, since what the file
    // holds is unknown.
    std::optional<std::string> readFailure;

    // Reads every existing configuration file of the named client. The
    // router entry is never reported; an unknown client gives an empty diff.
    static ClientDriftDiff compute(std::string_view clientName,
                                   const std::vector<std::string>& deployedServerNames,
                                   const std::filesystem::path& home);

    // "2 servers added · 1 removed outside Velmo"; "Changed outside Velmo"
    // when neither list has names; the read failure, without its full stop,
    // when a file could not be read.
    std::string summary() const;
    // Whether there is anything to tell beyond "Changed outside Velmo".
    bool hasDetail() const { return !added.empty() || !removed.empty() || readFailure.has_value(); }

    bool operator==(const ClientDriftDiff&) const = default;
};

} // namespace velmo
