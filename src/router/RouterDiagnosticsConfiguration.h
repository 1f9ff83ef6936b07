#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmo {

// The switch of the router's debug log: the marker file
// activity/router-debug.enabled. Routers test it on every event, so turning
// it on or off in the application takes effect in running routers at once.
class RouterDiagnosticsConfiguration {
public:
    // No root: ~/.corvane.
    explicit RouterDiagnosticsConfiguration(std::optional<std::filesystem::path> rootURL = std::nullopt);

    const std::filesystem::path& rootURL() const { return root_; }
    std::filesystem::path markerURL() const;
    std::filesystem::path logURL() const;

    bool isEnabled() const;
    // On starts a fresh log (unless it was on already); off keeps the log.
    // Throws the UserFacingError of the step that failed.
    void setEnabled(bool enabled) const;

private:
    std::filesystem::path root_;
    // markerURL() as text, made once: isEnabled runs on every routed call.
    std::string marker_;
};

} // namespace velmo
