#pragma once

#include "libraries/GitHubEndpoints.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// Where skill installs reach GitHub: GitHub's own REST API and raw-file
// hosts, unless settings.json names a stand-in on this machine, one
// loopback origin serving the API under /api and the raw files under
// /raw. Skills are code the AI clients run, so no settings file may send
// their downloads to any other host.
struct GitHubSettings {
    static constexpr std::string_view originKey = "tp.github.origin";

    GitHubEndpoints endpoints;
    // The file named an origin that does not qualify; GitHub's own hosts
    // are used.
    bool ignoredOrigin = false;

    // A missing or unreadable file, or no such setting, leaves GitHub's
    // own hosts.
    static GitHubSettings read(const std::filesystem::path& settingsFile);

    // A stand-in's origin: http or https to a loopback host, any port,
    // without user, path beyond "/", query or fragment. Returns it in
    // canonical form.
    static std::optional<std::string> acceptableOrigin(std::string_view text);

    // The endpoints of a stand-in at an acceptable origin.
    static GitHubEndpoints standIn(const std::string& origin);
};

} // namespace velmo
