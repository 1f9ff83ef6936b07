#include "MCPProcessTree.h"

#include "platform/ProcessTable.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace velmo::MCPProcessTree {

namespace {

struct StatLine {
    pid_t parent = 0;
    char state = '?';
};

// "/proc/<pid>/stat" is "pid (comm) state ppid ...", where comm may itself
// hold spaces and parentheses: the fields after it start at the last ')'.
// A process that vanished while its file was read counts as gone.

std::optional<StatLine> readStat(const std::filesystem::path& statFile) {
    std::string text = ProcessTable::readProcessFile(statFile).value_or("");
    std::size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 1));
    StatLine line;
    long parent = 0;
    if (!(fields >> line.state >> parent)) return std::nullopt;
    line.parent = static_cast<pid_t>(parent);
    return line;
}

std::optional<pid_t> parsePID(const std::string& name) {
    pid_t value = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (error != std::errc() || end != name.data() + name.size() || value <= 0) return std::nullopt;
    return value;
}

// The whole table, one stat file per process: for a kernel that keeps no
// lists of children.
std::vector<std::pair<pid_t, pid_t>> processTable(const std::filesystem::path& procRoot) {
    std::vector<std::pair<pid_t, pid_t>> table;
    std::error_code error;
    std::filesystem::directory_iterator entries(procRoot, error);
    if (error) return {};
    for (const auto& entry : entries) {
        auto pid = parsePID(entry.path().filename().string());
        if (!pid) continue;
        // A process may end between listing and reading; it is simply left out.
        if (auto stat = readStat(entry.path() / "stat")) table.emplace_back(*pid, stat->parent);
    }
    return table;
}

// The children the kernel lists for each thread of `pid`; none when it has
// ended meanwhile. Nothing when the kernel keeps no such lists.
std::optional<std::vector<pid_t>> listedChildren(pid_t pid, const std::filesystem::path& procRoot) {
    std::vector<pid_t> children;
    std::error_code error;
    std::filesystem::directory_iterator threads(procRoot / std::to_string(pid) / "task", error);
    if (error) return children;
    for (const auto& thread : threads) {
        auto listed = ProcessTable::readProcessFile(thread.path() / "children");
        if (!listed) {
            if (std::filesystem::exists(thread.path(), error)) return std::nullopt;
            continue; // the thread ended
        }
        std::istringstream numbers(*listed);
        for (pid_t child = 0; numbers >> child;) children.push_back(child);
    }
    return children;
}

} // namespace

std::vector<pid_t> descendants(pid_t root, const std::filesystem::path& procRoot) {
    // The kernel's lists of children cost a few reads per process of the
    // tree, where the whole table costs one per process of the system.
    std::vector<pid_t> stack{root};
    std::vector<pid_t> result;
    std::set<pid_t> seen{root};
    while (!stack.empty()) {
        const pid_t next = stack.back();
        stack.pop_back();
        auto children = listedChildren(next, procRoot);
        if (!children) return descendants(root, processTable(procRoot));
        for (auto child = children->rbegin(); child != children->rend(); ++child) {
            if (!seen.insert(*child).second) continue;
            result.push_back(*child);
            stack.push_back(*child);
        }
    }
    return result;
}

std::vector<pid_t> descendants(pid_t root, const std::vector<std::pair<pid_t, pid_t>>& processAndParent) {
    std::map<pid_t, std::vector<pid_t>> children;
    for (const auto& [process, parent] : processAndParent) children[parent].push_back(process);
    auto childrenOf = [&](pid_t parent) {
        auto found = children.find(parent);
        return found == children.end() ? std::vector<pid_t>{} : found->second;
    };
    std::vector<pid_t> stack = childrenOf(root);
    std::vector<pid_t> result;
    std::set<pid_t> seen;
    while (!stack.empty()) {
        pid_t next = stack.back();
        stack.pop_back();
        if (!seen.insert(next).second) continue;
        result.push_back(next);
        for (pid_t child : childrenOf(next)) stack.push_back(child);
    }
    return result;
}

bool isAlive(pid_t pid, const std::filesystem::path& procRoot) {
    if (pid <= 0) return false;
    if (kill(pid, 0) != 0 && errno == ESRCH) return false;
    auto stat = readStat(procRoot / std::to_string(pid) / "stat");
    return !stat || (stat->state != 'Z' && stat->state != 'X');
}

std::vector<pid_t> carrying(const std::vector<pid_t>& processes, std::string_view entry,
                            const std::filesystem::path& procRoot) {
    std::vector<pid_t> result;
    for (pid_t process : processes) {
        // NUL-separated entries; one that ended meanwhile reads as empty.
        const std::string environment =
            ProcessTable::readProcessFile(procRoot / std::to_string(process) / "environ").value_or("");
        for (std::size_t start = 0; start < environment.size();) {
            std::size_t end = environment.find('\0', start);
            if (end == std::string::npos) end = environment.size();
            if (std::string_view(environment).substr(start, end - start) == entry) {
                result.push_back(process);
                break;
            }
            start = end + 1;
        }
    }
    return result;
}

void stop(const std::vector<pid_t>& processes, int signal, std::chrono::milliseconds grace) {
    for (pid_t process : processes) ::kill(process, signal);
    killSurvivorsAt(processes, std::chrono::steady_clock::now() + grace);
}

void killSurvivorsAt(const std::vector<pid_t>& processes, std::chrono::steady_clock::time_point deadline) {
    using Clock = std::chrono::steady_clock;
    constexpr auto longestPause = std::chrono::milliseconds(10);
    auto anyAlive = [&] {
        for (pid_t process : processes)
            if (isAlive(process)) return true;
        return false;
    };
    // Most are gone within a fraction of a millisecond.
    for (auto pause = std::chrono::microseconds(100); anyAlive() && Clock::now() < deadline;
         pause = std::min<std::chrono::microseconds>(pause * 2, longestPause)) {
        std::this_thread::sleep_for(pause);
    }
    for (pid_t process : processes)
        if (isAlive(process)) ::kill(process, SIGKILL);
}

} // namespace velmo::MCPProcessTree
