#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace velmo {

// The PATH the user's login shell would give. A desktop session often hands
// applications a minimal PATH, so it is learned once per process from the
// shell itself, in the background, and never refreshed.
class LoginShellPATH {
public:
    using Reader = std::function<std::optional<std::string>()>;

    // A cache that learns its value from `reader` the first time it is asked.
    explicit LoginShellPATH(Reader reader);

    // The learned PATH, or none. Never waits: the first call starts the one
    // background read and answers none, as do calls made while it runs.
    std::optional<std::string> value() const;

    // The learned PATH, waiting for the one read (started here when it has
    // not been) to end; the read gives up after its own limit. For work that
    // writes what it derives from the PATH, so that it writes the same
    // whether it runs in the first seconds of the process or later.
    std::optional<std::string> awaitedValue() const;

    // The process-wide cache over the user's login shell.
    static const LoginShellPATH& processCache();
    static std::optional<std::string> cached();

    // One read: starts "$SHELL -lc 'printf %s "$PATH"'" with `environment`,
    // collects its output for at most `limit`, and answers the trimmed text
    // (none when the shell is not executable, cannot start or prints nothing).
    static std::optional<std::string> read(const std::map<std::string, std::string>& environment,
                                           std::chrono::milliseconds limit = std::chrono::seconds(3));

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace velmo
