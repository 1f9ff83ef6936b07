/*
 * Keeps the earlier contents of files in one CBOR file below the root and puts them back when a
 * change does not finish. write() has to be done before the first of those files changes, and
 * undo() or discard() removes the record again. read() loads a record from the disk and checks
 * each entry, and find() looks up one file's earlier state. An entry with no bytes stands for a
 * file that did not exist, which undo() removes.
 */
#include "workspace/WorkspaceUndoRecord.h"

#include "platform/FileIO.h"
#include "platform/UserFacingError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

namespace velmo {
namespace fs = std::filesystem;

namespace {

// CBOR rather than JSON: a file the change removes may hold any bytes, and
// CBOR keeps them as they are.
using Bytes = std::vector<std::uint8_t>;

UserFacingError unreadable(const fs::path& location, std::string_view reason)
{
    return UserFacingError(location.string() + " could not be read (" + std::string(reason) +
                           "); it records a change of the workspace that did not finish.");
}

// Only files below the root: the record never sends a write elsewhere.
bool isBelowRoot(const std::string& file)
{
    const fs::path path(file);
    // Every part of the path is checked: "servers/a.json" passes, while "/tmp/a" and
    // "servers/../a" are refused.
    return !file.empty() && path.is_relative() &&
           std::none_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".." || part == "."; });
}

WorkspaceUndoRecord::Earlier earlierFrom(const nlohmann::json& entry, const fs::path& location)
{
    if (!entry.is_object() || !entry.contains("file") || !entry.at("file").is_string() || !entry.contains("bytes"))
        throw unreadable(location, "an entry without its file");
    WorkspaceUndoRecord::Earlier earlier{entry.at("file").get<std::string>(), std::nullopt};
    if (!isBelowRoot(earlier.file))
        throw unreadable(location, "a file outside the workspace");
    const auto& bytes = entry.at("bytes");
    // Null and empty binary differ: null leaves none, for a file that was absent, while empty
    // binary gives an empty string, for a file of zero bytes.
    if (bytes.is_binary())
        earlier.bytes = std::string(bytes.get_binary().begin(), bytes.get_binary().end());
    else if (!bytes.is_null())
        throw unreadable(location, "an entry without its bytes");
    return earlier;
}

// Whether the file still has these bytes: the change stopped before it, so
// nothing needs writing (where nothing could be, in a read-only folder).
bool holds(const fs::path& file, const std::string& bytes)
{
    try {
        return FileIO::readIfExists(file) == bytes;
    } catch (const UserFacingError&) {
        // A file that cannot be read counts as changed, so undo() tries to write it.
        return false;
    }
}

} // namespace

WorkspaceUndoRecord::WorkspaceUndoRecord(fs::path root, std::vector<Earlier> files)
    : root_(std::move(root)), files_(std::move(files))
{
}

fs::path WorkspaceUndoRecord::location(const fs::path& root)
{
    // Beside the manifest and its lock, not among the server files: a
    // change refused in servers/ (a read-only folder) names the file it
    // could not write.
    return root / "workspace.json.undo";
}

std::optional<WorkspaceUndoRecord> WorkspaceUndoRecord::read(const fs::path& root)
{
    const auto where = location(root);
    const auto bytes = FileIO::readIfExists(where);
    // No record file means no undo is pending. One that cannot be understood throws instead, so a
    // pending undo is not passed over in silence.
    if (!bytes)
        return std::nullopt;
    nlohmann::json document;
    try {
        document = nlohmann::json::from_cbor(Bytes(bytes->begin(), bytes->end()));
    } catch (const nlohmann::json::exception&) {
        throw unreadable(where, "not a change record");
    }
    if (!document.is_object() || !document.contains("files") || !document.at("files").is_array())
        throw unreadable(where, "no list of files");
    std::vector<Earlier> files;
    for (const auto& entry : document.at("files"))
        files.push_back(earlierFrom(entry, where));
    return WorkspaceUndoRecord(root, std::move(files));
}

// Gives null when the record has no entry for the file, and an entry without bytes when the file
// did not exist. With root "/w", "/w/servers/a.json" is looked up as "servers/a.json", the form in
// which WorkspaceFileChange::earlierBytes() stores it. The pointer leads into files_ and must not
// outlive the record.
const WorkspaceUndoRecord::Earlier* WorkspaceUndoRecord::find(const fs::path& file) const
{
    const auto relative = file.lexically_relative(root_).string();
    const auto found = std::find_if(files_.begin(), files_.end(), [&](const Earlier& earlier) { return earlier.file == relative; });
    return found == files_.end() ? nullptr : &*found;
}

void WorkspaceUndoRecord::write() const
{
    auto entries = nlohmann::json::array();
    for (const auto& earlier : files_) {
        nlohmann::json bytes = nullptr;
        if (earlier.bytes)
            bytes = nlohmann::json::binary(Bytes(earlier.bytes->begin(), earlier.bytes->end()));
        entries.push_back({{"file", earlier.file}, {"bytes", std::move(bytes)}});
    }
    // read() relies on "files" alone and does not compare schemaVersion.
    const auto encoded = nlohmann::json::to_cbor(nlohmann::json{{"files", std::move(entries)}, {"schemaVersion", 1}});
    FileIO::writeAtomically(location(root_), std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()),
                            0600, FileIO::Links::replace);
}

// Can be repeated after an interruption: the record is dropped last, and files that already hold
// their earlier bytes are skipped. A throw on the way leaves the record in place.
void WorkspaceUndoRecord::undo() const
{
    std::vector<fs::path> created;
    for (const auto& earlier : files_) {
        if (!earlier.bytes)
            created.push_back(root_ / earlier.file);
    }
    FileIO::removeFiles(created);
    for (const auto& earlier : files_) {
        if (earlier.bytes && !holds(root_ / earlier.file, *earlier.bytes))
            FileIO::writeAtomically(root_ / earlier.file, *earlier.bytes, 0600);
    }
    discard();
}

void WorkspaceUndoRecord::discard() const
{
    FileIO::removeFiles({location(root_)});
}

} // namespace velmo
