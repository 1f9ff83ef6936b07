#pragma once

#include <string>

namespace velmo {

// Where requests to GitHub go: scheme and authority, no trailing "/".
// Tests point both at a loopback server.
struct GitHubEndpoints {
    std::string api = "https://api.github.com";
    std::string raw = "https://raw.githubusercontent.com";
};

} // namespace velmo
