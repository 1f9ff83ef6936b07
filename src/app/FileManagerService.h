#pragma once

#include <filesystem>
#include <functional>

namespace velmo {

// The freedesktop file manager service on the session bus
// (org.freedesktop.FileManager1), which opens an item's folder with the
// item selected. Nautilus, Dolphin, Nemo, Caja and Thunar answer it.
class FileManagerService {
public:
    // Asks the service to show `item` selected, without waiting for it:
    // false without a session bus; otherwise true, and `answered` runs once
    // later on this thread, told whether a file manager took the call (false
    // when none runs or can be started, it refuses, or it does not answer).
    static bool showItem(const std::filesystem::path& item, std::function<void(bool taken)> answered);

    static constexpr const char* serviceName = "org.freedesktop.FileManager1";
    static constexpr const char* objectPath = "/org/freedesktop/FileManager1";
};

} // namespace velmo
