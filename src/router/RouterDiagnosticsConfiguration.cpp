/*
 * Keeps the debug log's on/off state as the mere existence of a marker file, which isEnabled tests
 * and setEnabled creates or removes.
 */
#include "router/RouterDiagnosticsConfiguration.h"

#include "platform/FileIO.h"
#include "platform/Paths.h"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>

namespace velmo {

// marker_ is built by markerURL(), which reads root_, so root_ must stay declared before marker_.
RouterDiagnosticsConfiguration::RouterDiagnosticsConfiguration(std::optional<std::filesystem::path> rootURL)
    : root_(rootURL ? std::move(*rootURL) : Paths::defaultWorkspaceRoot()), marker_(markerURL().string()) {}

std::filesystem::path RouterDiagnosticsConfiguration::markerURL() const {
    return root_ / "activity" / "router-debug.enabled";
}

std::filesystem::path RouterDiagnosticsConfiguration::logURL() const {
    return root_ / "activity" / "router-debug.jsonl";
}

// The marker's content is not read, and a stat that fails for whatever reason counts as off.
bool RouterDiagnosticsConfiguration::isEnabled() const {
    struct stat info {};
    return ::stat(marker_.c_str(), &info) == 0;
}

void RouterDiagnosticsConfiguration::setEnabled(bool enabled) const {
    if (!enabled) {
        std::error_code error;
        // exists follows links and reports a dangling one as absent; is_symlink catches it so that
        // it is removed too.
        if (std::filesystem::is_symlink(markerURL(), error) || std::filesystem::exists(markerURL(), error)) {
            std::filesystem::remove(markerURL(), error);
            if (error) throw FileIO::operationError("remove", markerURL(), error);
        }
        return;
    }
    FileIO::createDirectories(root_ / "activity", 0700);
    // The old log goes before the marker appears, since a running router may start appending as
    // soon as the marker exists.
    if (!isEnabled()) {
        std::error_code ignored;
        std::filesystem::remove(logURL(), ignored);
    }
    FileIO::writeAtomically(markerURL(), "enabled\n", 0600);
    if (::chmod(markerURL().c_str(), 0600) != 0)
        throw FileIO::operationError("set permissions on", markerURL(), std::error_code(errno, std::generic_category()));
}

} // namespace velmo
