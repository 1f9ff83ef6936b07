#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// Which windowed Velmo is the user's one. The first to start takes a lock
// in a folder that only the user can enter and keeps it while it runs; the
// system releases it when the process ends, however it ends, so a crashed
// instance leaves nothing that counts. A later start finds the lock taken
// and, instead of opening a second store, asks the holder over the local
// socket beside the lock to bring its window forward with the command bar
// open. No Qt here: the second start does its part before any of it exists.
class InstanceLock {
public:
    // The one request the running instance answers, and its answer.
    static constexpr std::string_view request = "velmo open-velmo-globally\n";
    static constexpr std::string_view answer = "ok\n";

    // What a start that could not take part in this says on its standard
    // error: it runs beside any other instance.
    static constexpr std::string_view runningAloneNote =
        "Velmo: no private folder for the single-instance lock could be made, so this Velmo runs on its own.\n";

    // The first usable of "$XDG_RUNTIME_DIR/velmo" (an absolute
    // XDG_RUNTIME_DIR), "velmo-<uid>" in the temporary folder and
    // "velmo/instance" in the cache folder ($XDG_CACHE_HOME, else
    // ~/.cache), each created 0700. A folder is unusable when it cannot be
    // made, is not a folder of this user's that no one else may enter (a
    // link included), holds at the lock's path anything but a file of this
    // user's (a link included), or is too deep for a socket's address; every start
    // skips the same ones, so all meet in the same folder. None when no
    // folder is usable.
    static std::optional<std::filesystem::path> folder(const std::map<std::string, std::string>& environment);

    // Takes the lock in `folder` unless another process holds it.
    explicit InstanceLock(std::filesystem::path folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // This process is the user's instance.
    bool isHeld() const { return state_ == State::held; }
    // Another running process is; false also when the lock file cannot be
    // opened or locked at all, and the application then runs on its own.
    bool isHeldElsewhere() const { return state_ == State::heldElsewhere; }
    std::filesystem::path socketPath() const { return folder_ / "instance.socket"; }
    std::filesystem::path lockPath() const { return folder_ / "instance.lock"; }

    // For a process that did not get the lock: sends the request to the
    // holder and waits for its answer, retrying while the holder is still
    // starting and does not listen yet. True once it answered.
    bool askHolderToComeForward(std::chrono::milliseconds patience) const;

private:
    enum class State { held, heldElsewhere, unavailable };

    std::filesystem::path folder_;
    int descriptor_ = -1;
    State state_ = State::unavailable;
};

} // namespace velmo
