/*
 * Turns the numbered folders of a /proc tree into process records. Each record is put together
 * from the stat and status files and the exe link, and is dropped when a required part is missing
 * or malformed. Listing and single lookup share the same reader, so both apply the same rules.
 */
#include "platform/ProcessTable.h"

#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <string_view>

namespace velmo::ProcessTable {
namespace {

namespace fs = std::filesystem;

// "<pid> (<name>) <state> <ppid> ... <starttime> ...": the name may hold
// blanks and parentheses, so the fields are counted from its last ")".
bool readStat(const std::string& stat, RunningProcess& process)
{
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return false;
    std::istringstream fields(stat.substr(nameEnd + 1));
    char state = 0;
    long long parent = 0;
    fields >> state >> parent;
    // Fields 5 to 21 come between the parent (4) and the start time (22).
    std::string skipped;
    // A line that ends early puts the stream into a failed state that lasts, so the single check
    // after the start time covers every field read before it.
    for (int field = 5; field <= 21; ++field)
        fields >> skipped;
    std::uint64_t startTime = 0;
    fields >> startTime;
    if (!fields)
        return false;
    // Z marks a zombie and X a dead process; both are treated alike.
    process.isZombie = state == 'Z' || state == 'X';
    process.parentProcessID = static_cast<pid_t>(parent);
    process.startTime = startTime;
    return true;
}

std::optional<uid_t> realUser(const std::string& status)
{
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("Uid:"))
            continue;
        std::istringstream fields(line.substr(4));
        // The Uid line lists the real user first, followed by the effective one and others, so the
        // first number is enough. A signed type wider than uid_t lets a negative number be told
        // apart and refused.
        long long user = -1;
        fields >> user;
        return fields && user >= 0 ? std::optional(static_cast<uid_t>(user)) : std::nullopt;
    }
    return std::nullopt;
}

fs::path executableOf(const fs::path& folder)
{
    std::error_code error;
    // The error code form keeps an unreadable link from throwing; the process is then still
    // listed, with an empty executable.
    auto target = fs::read_symlink(folder / "exe", error).string();
    if (error)
        return {};
    constexpr std::string_view replaced = " (deleted)";
    if (target.ends_with(replaced))
        target.erase(target.size() - replaced.size());
    return target;
}

std::optional<RunningProcess> read(pid_t processID, const fs::path& procRoot)
{
    const auto folder = procRoot / std::to_string(processID);
    // The process may end between these two reads, so both must succeed before anything is parsed.
    const auto stat = readProcessFile(folder / "stat");
    const auto status = readProcessFile(folder / "status");
    if (!stat || !status)
        return std::nullopt;
    RunningProcess process;
    process.processID = processID;
    const auto user = realUser(*status);
    if (!user || !readStat(*stat, process))
        return std::nullopt;
    process.user = *user;
    if (!process.isZombie)
        process.executable = executableOf(folder);
    return process;
}

std::optional<pid_t> processIDNamed(const std::string& name)
{
    // Skips entries such as "self" or "meminfo". Nine digits give at most 999999999, which fits a
    // 32-bit pid_t and keeps std::stol from throwing.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name.size() > 9)
        return std::nullopt;
    return static_cast<pid_t>(std::stol(name));
}

} // namespace

std::vector<RunningProcess> list(const fs::path& procRoot)
{
    std::vector<RunningProcess> processes;
    std::error_code error;
    // An error while opening or advancing ends the loop, and the processes gathered so far are
    // returned.
    for (fs::directory_iterator entry(procRoot, error), end; !error && entry != end; entry.increment(error)) {
        const auto processID = processIDNamed(entry->path().filename().string());
        if (!processID)
            continue;
        if (auto process = read(*processID, procRoot))
            processes.push_back(std::move(*process));
    }
    return processes;
}

std::optional<RunningProcess> process(pid_t processID, const fs::path& procRoot)
{
    return read(processID, procRoot);
}

std::optional<std::string> readProcessFile(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    // A file in /proc does not tell its length beforehand, so it is read in chunks until a read
    // returns nothing. A failing read ends the loop too and keeps the text before it.
    for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(count));
    ::close(fd);
    return text;
}

} // namespace velmo::ProcessTable
