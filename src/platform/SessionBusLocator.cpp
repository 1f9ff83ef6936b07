/*
 * Turns D-Bus address text into socket addresses and probes them with real connections. An address
 * is split at semicolons, each entry is parsed into a sockaddr_un, and a connection to it shows
 * whether the wanted user holds the other end. Reading and writing meet in one small file:
 * recordAddress stores an entry that answered, and fallbackAddresses later reads it back as its
 * last candidate and probes it again, since the bus may have gone since. No state is kept in
 * memory between calls, and failures come back as empty results.
 */
#include "platform/SessionBusLocator.h"

#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmo::SessionBusLocator {
namespace fs = std::filesystem;

namespace {

// A record longer than this is not an address the window wrote.
constexpr std::size_t longestRecord = 4096;

int hexDigit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// An address value with its optionally escaped bytes ("%2f") decoded;
// nullopt for a broken escape.
std::optional<std::string> unescaped(std::string_view value) {
    std::string bytes;
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (value[at] != '%') {
            bytes += value[at];
            continue;
        }
        // Both digits must exist: in "%2f" the check is 0 + 2 >= 3, which passes, while "%2" gives
        // 2 >= 2 and is refused.
        if (at + 2 >= value.size()) return std::nullopt;
        const int high = hexDigit(value[at + 1]), low = hexDigit(value[at + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // "%2f" gives 2 * 16 + 15 = 47, the slash.
        bytes += static_cast<char>(high * 16 + low);
        at += 2;
    }
    return bytes;
}

// Empty parts are kept, so "a;;b" gives three parts and an empty text gives one. The parts are
// views into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// The socket address of one "unix:path=..." or "unix:abstract=..." entry.
std::optional<sockaddr_un> unixSocketOf(std::string_view entry) {
    constexpr std::string_view method = "unix:";
    if (!entry.starts_with(method)) return std::nullopt;
    // Other keys, such as guid, are skipped; the first path or abstract key decides the result,
    // even when its value is unusable.
    for (std::string_view pair : split(entry.substr(method.size()), ',')) {
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = pair.substr(0, equals);
        if (key != "path" && key != "abstract") continue;
        const auto name = unescaped(pair.substr(equals + 1));
        sockaddr_un socketAddress{};
        socketAddress.sun_family = AF_UNIX;
        // An abstract name starts with a zero byte and is not terminated.
        const std::size_t offset = key == "abstract" ? 1 : 0;
        // lengthOf measures the name with strlen, so a zero byte inside it would silently name a
        // different socket. The size check leaves at least one byte of the zeroed sun_path free as
        // terminator: with 108 bytes, a path may have 107 and an abstract name 106.
        if (!name || name->empty() || name->find('\0') != std::string::npos ||
            name->size() + offset >= sizeof(socketAddress.sun_path))
            return std::nullopt;
        std::memcpy(socketAddress.sun_path + offset, name->data(), name->size());
        return socketAddress;
    }
    return std::nullopt;
}

// The length must be exact for an abstract name, because the kernel counts trailing zero bytes as
// part of it. The abstract name "bus" gives 1 + 3 bytes after the family field.
socklen_t lengthOf(const sockaddr_un& socketAddress) {
    const bool abstract = socketAddress.sun_path[0] == '\0';
    const std::size_t nameLength = abstract ? 1 + std::strlen(socketAddress.sun_path + 1)
                                            : std::strlen(socketAddress.sun_path);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + nameLength);
}

// Connects without waiting (a listener with a full backlog does not
// answer) and asks the kernel who listens there.
bool heldBy(const sockaddr_un& socketAddress, uid_t user) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0) return false;
    bool held = false;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&socketAddress), lengthOf(socketAddress)) == 0) {
        ucred credentials{};
        socklen_t size = sizeof credentials;
        // A failed query leaves the socket counted as not held, the same as a refused connection.
        held = ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == user;
    }
    ::close(socket);
    return held;
}

std::string pathAddress(const fs::path& socket) { return "unix:path=" + socket.string(); }

// The recorded address, when the record is the user's own private file.
std::optional<std::string> recordedAddress(const fs::path& home, uid_t user) {
    const fs::path file = recordFile(home);
    // O_NOFOLLOW refuses a symbolic link as the file itself, and O_NONBLOCK keeps a FIFO placed
    // there from hanging the open. The checks below use the descriptor, so they apply to the very
    // file that is read.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0) return std::nullopt;
    struct stat status {};
    std::string text;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == user &&
        (status.st_mode & 077) == 0 && static_cast<std::size_t>(status.st_size) <= longestRecord) {
        text.resize(longestRecord);
        // A failed or empty read leaves no text, which ends as nullopt below.
        const ssize_t count = ::read(descriptor, text.data(), text.size());
        text.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    }
    ::close(descriptor);
    text = Text::trimmed(text);
    if (text.empty()) return std::nullopt;
    return text;
}

} // namespace

fs::path recordFile(const fs::path& home) { return Paths::workspaceRoot(home) / "session-bus"; }

std::optional<std::string> answeringEntry(std::string_view address, uid_t user) {
    for (const std::string_view entry : split(address, ';')) {
        const auto socketAddress = unixSocketOf(entry);
        // The entry is returned as it was written, with its escapes; the decoded form serves the
        // probe alone.
        if (socketAddress && heldBy(*socketAddress, user)) return std::string(entry);
    }
    return std::nullopt;
}

std::vector<std::string> fallbackAddresses(const std::map<std::string, std::string>& environment,
                                           const fs::path& home, uid_t user) {
    std::vector<std::string> candidates;
    // An empty value would otherwise give the relative path "bus", which depends on the working
    // directory.
    if (auto runtime = environment.find("XDG_RUNTIME_DIR"); runtime != environment.end() && !runtime->second.empty())
        candidates.push_back(pathAddress(fs::path(runtime->second) / "bus"));
    candidates.push_back(pathAddress(fs::path("/run/user") / std::to_string(user) / "bus"));
    if (auto recorded = recordedAddress(home, user)) candidates.push_back(*recorded);

    std::vector<std::string> answering;
    for (const auto& candidate : candidates) {
        auto entry = answeringEntry(candidate, user);
        // The first two candidates are often the same, as when XDG_RUNTIME_DIR is /run/user/1000
        // for user 1000. The comparison is by text, so two spellings of one socket both stay.
        if (entry && std::ranges::find(answering, *entry) == answering.end()) answering.push_back(std::move(*entry));
    }
    return answering;
}

void recordAddress(const std::map<std::string, std::string>& environment, const fs::path& home) {
    const auto address = environment.find("DBUS_SESSION_BUS_ADDRESS");
    if (address == environment.end()) return;
    const auto entry = answeringEntry(address->second, ::getuid());
    // An earlier record is left as it is when nothing answers now.
    if (!entry) return;
    try {
        // recordedAddress refuses a file with any group or other permission bits, so the mode must
        // stay this strict. It also trims the newline.
        FileIO::writeAtomically(recordFile(home), *entry + "\n", 0600, FileIO::Links::replace);
    } catch (const std::exception&) {
    }
}

} // namespace velmo::SessionBusLocator
