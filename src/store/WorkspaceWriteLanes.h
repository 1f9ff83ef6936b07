#pragma once

#include "store/StoreRuntime.h"

#include <filesystem>
#include <memory>

namespace velmo {

// One serial lane per workspace document on the background runtime: the
// store's writes of one document run one after another, in the order they
// were started, so two quick edits never lose each other even before the
// services' file locks come in. Different documents run in parallel.
// Callable from any thread.
class WorkspaceWriteLanes {
public:
    explicit WorkspaceWriteLanes(StoreRuntime& runtime);
    ~WorkspaceWriteLanes();

    // Runs the job in the background at the priority once every job
    // submitted before for the same document has finished. The document is
    // the file (or folder) the job writes.
    void submit(const std::filesystem::path& document, TaskPriority priority, StoreRuntime::Job job);

private:
    struct State;
    static void runNext(const std::shared_ptr<State>& state, const std::filesystem::path& document);

    std::shared_ptr<State> state_;
};

} // namespace velmo
