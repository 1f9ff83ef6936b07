// Every test process ends by looking for children it left behind: each
// process it starts inherits a mark in its environment, and no live process
// may still carry that mark when the tests are done. A leaked grandchild
// that was handed to init is found this way too. Children started with an
// environment of their own carry no mark and are not looked for.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* markName = "VELMO_TEST_CHILD_MARK";

// Plain reads: a process that ends while it is looked at is no error.
std::string readProcFile(pid_t pid, const char* name) {
    std::string text;
    int fd = open(("/proc/" + std::to_string(pid) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (ssize_t count; (count = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(count));
    close(fd);
    return text;
}

// Zombies hold nothing and are their parent's (or init's) to reap.
bool isAlive(pid_t pid) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return false;
    const std::string stat = readProcFile(pid, "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return true;
    const char state = stat[close + 2];
    return state != 'Z' && state != 'X';
}

std::vector<pid_t> marked(const std::string& entry) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid == getpid() || !isAlive(pid)) continue;
        const std::string environment = readProcFile(pid, "environ");
        bool carriesMark = false;
        for (std::size_t start = 0, end; start < environment.size() && !carriesMark; start = end + 1) {
            end = environment.find('\0', start);
            if (end == std::string::npos) end = environment.size();
            carriesMark = environment.compare(start, end - start, entry) == 0;
        }
        if (carriesMark)
            found.push_back(pid);
    }
    return found;
}

std::string commandLine(pid_t pid) {
    std::string text = readProcFile(pid, "cmdline");
    for (char& c : text)
        if (c == '\0') c = ' ';
    return text;
}

class ChildProcessLeakCheck : public ::testing::Environment {
public:
    void SetUp() override {
        std::random_device random;
        entry_ = std::string(markName) + "=" + std::to_string(getpid()) + "-" + std::to_string(random());
        setenv(markName, entry_.substr(entry_.find('=') + 1).c_str(), 1);
    }

    void TearDown() override {
        // Killed processes take a moment to vanish; give them a few seconds.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<pid_t> left = marked(entry_);
        while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            left = marked(entry_);
        }
        for (pid_t pid : left) ADD_FAILURE() << "process " << pid << " outlived the tests: " << commandLine(pid);
    }

private:
    std::string entry_;
};

[[maybe_unused]] const auto* registered = ::testing::AddGlobalTestEnvironment(new ChildProcessLeakCheck);

} // namespace
