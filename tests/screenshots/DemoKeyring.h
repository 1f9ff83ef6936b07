#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmo {

// The values the demo home's keys have in the session's keyring. The demo
// home holds the keys' records but no value; the tour stores a made-up value
// for each name of its list (one a line) before the store starts, under the
// service and account names the application reads. A name left out of the
// list stays without a value, as a missing key.
class DemoKeyring {
public:
    // Stores a fresh random value for every name of the list and returns the
    // values, so that the tour can check that none reaches its log. Throws
    // when the list cannot be read or the keyring refuses a value.
    static std::vector<std::string> fill(const std::filesystem::path& namesFile);
};

} // namespace velmo
