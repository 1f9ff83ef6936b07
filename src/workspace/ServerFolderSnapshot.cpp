#include "workspace/ServerFolderSnapshot.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace velmo {
namespace fs = std::filesystem;

namespace {

struct Kept {
    ServerFolderSnapshot::Stamp stamp;
    ServerFolderSnapshot::ServerList servers;
};

std::mutex& keptMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<fs::path, Kept>& keptReads()
{
    static std::map<fs::path, Kept> reads;
    return reads;
}

struct OwnWrite {
    ServerFolderSnapshot::Stamp before;
    ServerFolderSnapshot::Stamp after;
};

std::map<fs::path, std::uint64_t>& writeCounts()
{
    static std::map<fs::path, std::uint64_t> counts;
    return counts;
}

// Enough for the writes of a burst of edits between two looks at a folder.
constexpr std::size_t ownWritesRemembered = 64;

std::map<fs::path, std::deque<OwnWrite>>& ownWrites()
{
    static std::map<fs::path, std::deque<OwnWrite>> writes;
    return writes;
}

// Well above the coarse clock's tick, which file times are taken from.
constexpr std::int64_t fileTimeSettling = 50'000'000;

std::int64_t nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

std::int64_t wallNow()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

bool settled(const ServerFolderSnapshot::Stamp& stamp)
{
    return std::all_of(stamp.entries.begin(), stamp.entries.end(), [&stamp](const auto& entry) {
        return std::max(entry.modified, entry.changed) < stamp.takenAt - fileTimeSettling;
    });
}

// `name` looked at inside the open folder `folder` (or beside the working
// folder for AT_FDCWD), without following a link.
std::optional<ServerFolderSnapshot::Stamp::Entry> entryOf(int folder, const char* name, std::string filename)
{
    struct stat status {};
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return ServerFolderSnapshot::Stamp::Entry{std::move(filename),
                                              static_cast<std::uint64_t>(status.st_ino),
                                              static_cast<std::int64_t>(status.st_size),
                                              nanoseconds(status.st_mtim),
                                              nanoseconds(status.st_ctim),
                                              S_ISREG(status.st_mode)};
}

bool isServerFileName(std::string_view name)
{
    return !name.starts_with('.') && name.size() > 5 && name.ends_with(".json");
}

// Closes the folder listed by a stamp however the listing ends.
struct FolderListing {
    DIR* folder;
    ~FolderListing()
    {
        if (folder)
            ::closedir(folder);
    }
};

} // namespace

ServerFolderSnapshot::Stamp ServerFolderSnapshot::stamp(const fs::path& serversFolder, const fs::path& manifest)
{
    Stamp stamp;
    stamp.takenAt = wallNow();
    // Each file is looked at relative to the open folder: a start looks at
    // the folder several times, and resolving every full path again is most
    // of the cost of a look.
    const FolderListing listing{::opendir(serversFolder.c_str())};
    if (!listing.folder)
        return {};
    const int folder = ::dirfd(listing.folder);
    errno = 0;
    while (const auto* item = ::readdir(listing.folder)) {
        if (!isServerFileName(item->d_name))
            continue;
        if (auto entry = entryOf(folder, item->d_name, item->d_name))
            stamp.entries.push_back(std::move(*entry));
        errno = 0;
    }
    if (errno != 0)
        return {};
    std::sort(stamp.entries.begin(), stamp.entries.end(),
              [](const Stamp::Entry& a, const Stamp::Entry& b) { return a.name < b.name; });
    stamp.serverFiles = stamp.entries.size();
    // Every save rewrites the manifest, so a save that leaves each server
    // file looking the same still shows here.
    if (auto entry = entryOf(AT_FDCWD, manifest.c_str(), manifest.filename().string()))
        stamp.entries.push_back(std::move(*entry));
    return stamp;
}

std::optional<ServerFolderSnapshot::ServerList> ServerFolderSnapshot::find(const fs::path& serversFolder,
                                                                           const Stamp& current)
{
    const std::lock_guard guard(keptMutex());
    const auto kept = keptReads().find(serversFolder);
    if (kept == keptReads().end() || current.entries.empty() || kept->second.stamp != current)
        return std::nullopt;
    return kept->second.servers;
}

void ServerFolderSnapshot::keep(const fs::path& serversFolder, Stamp stamp, ServerList servers)
{
    const std::lock_guard guard(keptMutex());
    if (stamp.entries.empty() || !settled(stamp)) {
        keptReads().erase(serversFolder);
        return;
    }
    keptReads().insert_or_assign(serversFolder, Kept{std::move(stamp), std::move(servers)});
}

void ServerFolderSnapshot::drop(const fs::path& serversFolder)
{
    const std::lock_guard guard(keptMutex());
    keptReads().erase(serversFolder);
    ++writeCounts()[serversFolder];
}

void ServerFolderSnapshot::noteOwnWrite(const fs::path& serversFolder, const Stamp& before, Stamp after)
{
    const std::lock_guard guard(keptMutex());
    ++writeCounts()[serversFolder];
    auto& writes = ownWrites()[serversFolder];
    writes.push_back({before, std::move(after)});
    if (writes.size() > ownWritesRemembered)
        writes.pop_front();
}

bool ServerFolderSnapshot::reachedByOwnWrites(const fs::path& serversFolder, const Stamp& from, const Stamp& to)
{
    const std::lock_guard guard(keptMutex());
    const auto found = ownWrites().find(serversFolder);
    // Each write starts where the one before it ended unless another process
    // wrote in between: the way forward from `from` is the writes after the
    // last one that started there.
    Stamp reached = from;
    if (found != ownWrites().end()) {
        for (const auto& write : found->second) {
            if (write.before == reached)
                reached = write.after;
        }
    }
    return reached == to;
}

std::uint64_t ServerFolderSnapshot::writeCount(const fs::path& serversFolder)
{
    const std::lock_guard guard(keptMutex());
    const auto found = writeCounts().find(serversFolder);
    return found == writeCounts().end() ? 0 : found->second;
}

} // namespace velmo
