/*
 * Queues writes and removals and carries them out as one change that can be undone. commit() reads
 * the files' present bytes, stores those that will differ in an undo record, runs the steps in
 * order and drops the record. When a step throws, the undo is tried before the exception goes on
 * to the caller. Planning a step touches nothing on the disk.
 */
#include "workspace/WorkspaceFileChange.h"

#include "platform/FileIO.h"
#include "workspace/WorkspaceUndoRecord.h"

#include <map>

namespace velmo {
namespace fs = std::filesystem;

void WorkspaceFileChange::write(const fs::path& file, std::string bytes)
{
    steps_.push_back({Step::Kind::write, {file}, {std::move(bytes)}});
}

void WorkspaceFileChange::write(const std::vector<FileIO::FileBytes>& files)
{
    Step step{Step::Kind::write, {}, {}};
    for (const auto& file : files) {
        step.files.push_back(file.path);
        step.bytes.emplace_back(file.bytes);
    }
    steps_.push_back(std::move(step));
}

void WorkspaceFileChange::remove(const std::vector<fs::path>& files)
{
    steps_.push_back({Step::Kind::remove, files, {}});
}

// Plays the steps through in memory, so the last step for a path decides: a file written and then
// removed counts as removed. It must run before carryOut(), as it reads the earlier bytes from the
// disk.
std::vector<WorkspaceUndoRecord::Earlier> WorkspaceFileChange::earlierBytes() const
{
    // What each file holds once every step is made, none for a removal; a
    // file that ends as it was needs nothing kept.
    std::map<fs::path, std::optional<std::string_view>> final;
    std::vector<fs::path> touched;
    for (const auto& step : steps_) {
        for (std::size_t i = 0; i < step.files.size(); ++i) {
            if (!final.contains(step.files[i]))
                touched.push_back(step.files[i]);
            final[step.files[i]] = step.kind == Step::Kind::remove
                                       ? std::nullopt
                                       : std::optional<std::string_view>(step.bytes[i]);
        }
    }
    std::vector<WorkspaceUndoRecord::Earlier> earlier;
    for (const auto& file : touched) {
        auto bytes = FileIO::readIfExists(file);
        // Both sides are optional, so removing a file that does not exist compares none with none
        // and records nothing.
        if (bytes != final.at(file))
            earlier.push_back({file.lexically_relative(root_).string(), std::move(bytes)});
    }
    return earlier;
}

void WorkspaceFileChange::commit()
{
    auto earlier = earlierBytes();
    if (earlier.empty()) {
        carryOut();
        return;
    }
    const WorkspaceUndoRecord record(root_, std::move(earlier));
    // This comes before the first step; if it throws, no planned file has been changed yet.
    record.write();
    try {
        carryOut();
    } catch (...) {
        try {
            record.undo();
        } catch (...) {
            // The record stays, so the next writer finishes the undo; the
            // failure that ended the change is the one the user sees.
        }
        throw;
    }
    // Reached once every step has succeeded; without the record the change can no longer be
    // undone.
    record.discard();
}

void WorkspaceFileChange::carryOut() const
{
    for (const auto& step : steps_) {
        if (step.kind == Step::Kind::remove) {
            FileIO::removeFiles(step.files);
            continue;
        }
        std::vector<FileIO::FileBytes> files;
        files.reserve(step.files.size());
        for (std::size_t i = 0; i < step.files.size(); ++i)
            files.push_back({step.files[i], step.bytes[i]});
        FileIO::writeAtomically(files, 0600);
    }
}

} // namespace velmo
