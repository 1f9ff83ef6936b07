/*
 * Lets one process hold a file lock and lets a later start ask that holder to come forward. The
 * caller first picks a folder, then constructs the lock in it; when the lock is held elsewhere,
 * the request goes over a Unix socket and counts as taken only once the expected answer is back.
 * Starts meet only if they arrive at the same folder, so the order of the candidates matters.
 */
#include "app/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// lstat looks at a link itself, so a link to a folder is refused. No permission for group or
// others may be set: 0700 passes, 0750 does not.
bool isPrivateFolderOfThisUser(const fs::path& folder) {
    struct stat status {};
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & 077) == 0;
}

std::optional<fs::path> absoluteVariable(const std::map<std::string, std::string>& environment, const char* name) {
    const auto found = environment.find(name);
    // An empty or relative value counts as unset.
    if (found == environment.end() || !fs::path(found->second).is_absolute()) return std::nullopt;
    return fs::path(found->second);
}

// In the order they are tried. The runtime folder is the one meant for
// this; the others stand in when it is missing, a link or open to others.
std::vector<fs::path> candidateFolders(const std::map<std::string, std::string>& environment) {
    std::vector<fs::path> folders;
    if (const auto runtime = absoluteVariable(environment, "XDG_RUNTIME_DIR")) folders.push_back(*runtime / "velmo");
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    // The user id keeps users apart in the shared temporary folder: user 1000 gets "velmo-1000".
    if (!error) folders.push_back(temporary / ("velmo-" + std::to_string(::geteuid())));
    auto cache = absoluteVariable(environment, "XDG_CACHE_HOME");
    if (!cache)
        if (const auto home = absoluteVariable(environment, "HOME")) cache = *home / ".cache";
    if (cache) folders.push_back(*cache / "velmo" / "instance");
    return folders;
}

// Missing, or a file of this user's: a link there (or anything else) could
// send the lock somewhere every start does not meet.
bool isUsableLockPath(const fs::path& lock) {
    struct stat status {};
    if (::lstat(lock.c_str(), &status) != 0) return errno == ENOENT;
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

// Made 0700 when missing (its parents too); an existing one is taken as it
// is or not at all.
bool isUsable(const fs::path& folder) {
    // The socket's path must fit sun_path with its closing zero. Where that holds 108 bytes, as on
    // Linux, "/instance.socket" takes 16 and leaves the folder at most 91.
    if ((folder / "instance.socket").string().size() >= sizeof(sockaddr_un::sun_path)) return false;
    std::error_code error;
    fs::create_directories(folder.parent_path(), error);
    // A folder that exists, perhaps made by another start a moment ago, goes on to the checks
    // below. A failure to create the parents shows up here as well.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return isPrivateFolderOfThisUser(folder) && isUsableLockPath(folder / "instance.lock");
}

// A file descriptor closed when the value goes.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    // A copy would close the same descriptor twice.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

bool connectTo(int descriptor, const fs::path& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied, so the zeroed last byte still ends the path.
    std::strncpy(address.sun_path, socket.c_str(), sizeof(address.sun_path) - 1);
    return ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

bool sendAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        // With MSG_NOSIGNAL a peer that has closed gives an error instead of a SIGPIPE, which
        // would by default end the process. A send may take only part of the bytes; the loop sends
        // the rest.
        const ssize_t sent = ::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Reads until the answer is complete, the peer closes or the deadline passes.
bool receiveAnswer(int descriptor, Clock::time_point deadline) {
    std::string received;
    while (received.size() < InstanceLock::answer.size()) {
        // Worked out anew in each round, so interruptions and partial answers do not extend the
        // wait. Less than a millisecond left rounds down to zero and counts as passed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms) return false;
        pollfd readable{descriptor, POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buffer[16];
        const ssize_t count = ::recv(descriptor, buffer, sizeof(buffer), 0);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        received.append(buffer, static_cast<std::size_t>(count));
    }
    // Extra bytes after the answer make the comparison fail.
    return received == InstanceLock::answer;
}

} // namespace

std::optional<fs::path> InstanceLock::folder(const std::map<std::string, std::string>& environment) {
    for (const auto& candidate : candidateFolders(environment))
        if (isUsable(candidate)) return candidate;
    return std::nullopt;
}

InstanceLock::InstanceLock(fs::path folder) : folder_(std::move(folder)) {
    // O_NOFOLLOW makes the open fail on a link. O_CLOEXEC closes the descriptor in programs this
    // process starts, which could otherwise keep the lock after it ends.
    descriptor_ = ::open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor_ < 0) return;
    // The kernel drops this lock with its last descriptor, also after a crash, so a lock file left
    // behind blocks nobody. Errors other than EWOULDBLOCK leave state_ at its initial value.
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0)
        state_ = State::held;
    else if (errno == EWOULDBLOCK)
        state_ = State::heldElsewhere;
}

InstanceLock::~InstanceLock() {
    // Closing gives up the lock but leaves the file in place; were it deleted, two starts could
    // lock two different files.
    if (descriptor_ >= 0) ::close(descriptor_);
}

bool InstanceLock::askHolderToComeForward(std::chrono::milliseconds patience) const {
    const auto deadline = Clock::now() + patience;
    while (Clock::now() < deadline) {
        // Each attempt uses a new socket. Once one connects, its result is final: a failed
        // exchange is not tried again. A patience of zero returns false without an attempt.
        Descriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (connection.get() < 0) return false;
        if (connectTo(connection.get(), socketPath()))
            return sendAll(connection.get(), request) && receiveAnswer(connection.get(), deadline);
        // Not listening yet: the holder is still starting.
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

} // namespace velmo
