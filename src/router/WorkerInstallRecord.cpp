/*
 * Keeps, in a small JSON file beside the installed copy, the stat stamps of two files and the
 * digest they shared, and later compares those stamps with fresh ones. Loading and saving share
 * one path, and the keys toJSON writes must stay the ones stampFromJSON reads. A file that cannot
 * be parsed ends as a missing record, not as an exception.
 */
#include "router/WorkerInstallRecord.h"

#include "platform/FileIO.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace velmo {
namespace fs = std::filesystem;

namespace {

// The cast comes before the product, so it is computed in 64 bits: 2 s and 5 ns give 2000000005.
std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

nlohmann::json toJSON(const WorkerInstallRecord::FileStamp& stamp) {
    return {{"device", stamp.device},
            {"inode", stamp.inode},
            {"size", stamp.size},
            {"modified", stamp.modifiedNanoseconds},
            {"changed", stamp.changedNanoseconds}};
}

// at() throws on a missing key and get() on a wrong type; load() turns either into no record, so a
// half-filled stamp never gets out.
WorkerInstallRecord::FileStamp stampFromJSON(const nlohmann::json& json) {
    WorkerInstallRecord::FileStamp stamp;
    stamp.device = json.at("device").get<std::uint64_t>();
    stamp.inode = json.at("inode").get<std::uint64_t>();
    stamp.size = json.at("size").get<std::int64_t>();
    stamp.modifiedNanoseconds = json.at("modified").get<std::int64_t>();
    stamp.changedNanoseconds = json.at("changed").get<std::int64_t>();
    return stamp;
}

} // namespace

std::optional<WorkerInstallRecord::FileStamp> WorkerInstallRecord::FileStamp::of(const fs::path& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                     static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

fs::path WorkerInstallRecord::pathFor(const fs::path& copy) { return copy.parent_path() / "velmo-worker.install"; }

std::optional<WorkerInstallRecord> WorkerInstallRecord::load(const fs::path& copy) {
    try {
        const auto text = FileIO::readIfExists(pathFor(copy));
        if (!text) return std::nullopt;
        const auto json = nlohmann::json::parse(*text);
        return WorkerInstallRecord{stampFromJSON(json.at("source")), stampFromJSON(json.at("copy")),
                                   json.at("digest").get<std::string>()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void WorkerInstallRecord::save(const fs::path& copy) const {
    // The parameter hides the member here: plain `copy` is the path, `this->copy` the stamp.
    const nlohmann::json json{{"source", toJSON(source)}, {"copy", toJSON(this->copy)}, {"digest", digest}};
    try {
        FileIO::writeAtomically(pathFor(copy), json.dump(2) + "\n", 0600, FileIO::Links::replace);
    } catch (const std::exception&) {
    }
}

bool WorkerInstallRecord::describes(const fs::path& source, const fs::path& copy) const {
    // A missing file gives an empty optional, which never equals a stamp, so the answer is then
    // false.
    return FileStamp::of(source) == this->source && FileStamp::of(copy) == this->copy;
}

} // namespace velmo
