#pragma once

namespace velmo {

// The application's self-update. Velmo on Linux ships without an update
// framework or feed (new versions come as packages), so the updater is
// never configured: no controller is ever started and no update check can
// begin, which keeps "Check for Updates..." disabled.
class AppUpdater {
public:
    static AppUpdater& shared();

    // A Linux build carries no update feed and no signing key.
    static bool isConfigured() { return false; }
    // Called once when launching finishes; starts nothing here.
    void startIfConfigured() {}
    // Whether a controller exists and may start a check now.
    bool canCheckForUpdates() const { return false; }
    // A user-initiated check; without a controller, nothing happens.
    void checkForUpdates() {}
};

} // namespace velmo
