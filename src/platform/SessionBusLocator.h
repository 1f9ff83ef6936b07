#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

namespace velmo {

// Finds the user's D-Bus session bus for a process whose environment does
// not name it. AI clients start their stdio servers (the launcher, the
// router) with HOME, LOGNAME, PATH, SHELL, TERM and USER only, so the
// keyring has to be found without DBUS_SESSION_BUS_ADDRESS: at the
// standard places first, then at the address the window recorded when it
// last started, for desktops whose bus lives elsewhere.
namespace SessionBusLocator {

// The window's record of its session bus address: a private file of the
// user's in the workspace root, which every worker finds from HOME alone.
std::filesystem::path recordFile(const std::filesystem::path& home);

// The addresses to try when the environment names no working bus, in
// order: $XDG_RUNTIME_DIR/bus, /run/user/<uid>/bus, the recorded address.
// Each is given as its answering entry alone (answeringEntry), each once;
// the recorded one only when its file is a regular file of `user`'s that
// nobody else may read or write.
std::vector<std::string> fallbackAddresses(const std::map<std::string, std::string>& environment,
                                           const std::filesystem::path& home, uid_t user);

// The first entry of the address ("a;b" lists entries that D-Bus tries in
// order) whose unix socket (path or abstract) accepts a connection and is
// held by a process of `user`; none when no entry does. Only that entry is
// ever handed to the bus library: given the whole list it would connect to
// the first entry that accepts, which may be another user's socket. Other
// transports never answer here.
std::optional<std::string> answeringEntry(std::string_view address, uid_t user);

// Writes the answering entry of the environment's session bus address to
// recordFile(home), 0600; does nothing when none answers. Failures are left
// unreported: the record only helps workers that find no bus at the
// standard places.
void recordAddress(const std::map<std::string, std::string>& environment, const std::filesystem::path& home);

} // namespace SessionBusLocator
} // namespace velmo
