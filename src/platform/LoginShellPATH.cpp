#include "platform/LoginShellPATH.h"

#include "platform/ResolutionSupport.h"
#include "platform/Subprocess.h"

#include <condition_variable>
#include <mutex>
#include <pwd.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace velmo {

struct LoginShellPATH::State {
    Reader reader;
    std::mutex lock;
    std::condition_variable learned;
    bool isLearned = false;
    bool isWarming = false;
    std::optional<std::string> learnedValue;
};

LoginShellPATH::LoginShellPATH(Reader reader) : state_(std::make_shared<State>()) {
    state_->reader = std::move(reader);
}

std::optional<std::string> LoginShellPATH::value() const {
    {
        std::lock_guard guard(state_->lock);
        if (state_->isLearned || state_->isWarming)
            return state_->learnedValue;
        state_->isWarming = true;
    }
    // The thread owns a share of the state, so a cache that goes away while
    // the shell still runs is not written after it is gone.
    auto learn = [](const std::shared_ptr<State>& state, std::optional<std::string> learned) {
        {
            std::lock_guard guard(state->lock);
            state->learnedValue = std::move(learned);
            state->isLearned = true;
            state->isWarming = false;
        }
        state->learned.notify_all();
    };
    try {
        std::thread([state = state_, learn] {
            std::optional<std::string> learned;
            try {
                learned = state->reader();
            } catch (const std::exception&) {
                learned.reset();
            }
            learn(state, std::move(learned));
        }).detach();
    } catch (const std::system_error&) {
        // No thread to read with: resolution goes on without the shell's PATH.
        learn(state_, std::nullopt);
    }
    return std::nullopt;
}

std::optional<std::string> LoginShellPATH::awaitedValue() const {
    (void)value();
    std::unique_lock guard(state_->lock);
    state_->learned.wait(guard, [this] { return state_->isLearned; });
    return state_->learnedValue;
}

const LoginShellPATH& LoginShellPATH::processCache() {
    // Never destroyed: a background read may still be running at exit.
    static const auto* cache = new LoginShellPATH([] { return read(Subprocess::currentEnvironment()); });
    return *cache;
}

std::optional<std::string> LoginShellPATH::cached() {
    return processCache().value();
}

namespace {

// The shell the user logs in with when the environment does not name one.
std::string accountShell() {
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_shell && *entry->pw_shell)
        return entry->pw_shell;
    return "/bin/sh";
}

} // namespace

std::optional<std::string> LoginShellPATH::read(const std::map<std::string, std::string>& environment,
                                                std::chrono::milliseconds limit) {
    auto named = environment.find("SHELL");
    std::string shell = named != environment.end() ? named->second : accountShell();
    if (!ResolutionSupport::isExecutableFile(shell))
        return std::nullopt;

    Subprocess::Options options;
    options.executable = shell;
    options.arguments = {"-lc", "printf %s \"$PATH\""};
    options.environment = environment;
    options.pipeStdin = false;
    options.pipeStderr = false;
    try {
        std::string path = ResolutionSupport::decodedOutput(Subprocess::run(options, limit).standardOutput);
        if (path.empty())
            return std::nullopt;
        return path;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace velmo
