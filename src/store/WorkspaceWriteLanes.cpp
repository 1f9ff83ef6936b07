#include "store/WorkspaceWriteLanes.h"

#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace velmo {

struct WorkspaceWriteLanes::State {
    struct Lane {
        std::deque<std::pair<TaskPriority, StoreRuntime::Job>> waiting;
        bool isRunning = false;
    };

    explicit State(StoreRuntime& runtime) : runtime(runtime) {}

    StoreRuntime& runtime;
    std::mutex mutex;
    std::map<std::filesystem::path, Lane> lanes;
};

WorkspaceWriteLanes::WorkspaceWriteLanes(StoreRuntime& runtime) : state_(std::make_shared<State>(runtime)) {}

WorkspaceWriteLanes::~WorkspaceWriteLanes() = default;

void WorkspaceWriteLanes::submit(const std::filesystem::path& document, TaskPriority priority, StoreRuntime::Job job)
{
    {
        std::lock_guard lock(state_->mutex);
        auto& lane = state_->lanes[document];
        lane.waiting.emplace_back(priority, std::move(job));
        if (lane.isRunning)
            return;
        lane.isRunning = true;
    }
    runNext(state_, document);
}

// Starts the lane's first waiting job; when it ends, the job after it. The
// lanes' state is shared with the running jobs, so a job may end after the
// store that started it is gone.
void WorkspaceWriteLanes::runNext(const std::shared_ptr<State>& state, const std::filesystem::path& document)
{
    std::pair<TaskPriority, StoreRuntime::Job> next;
    {
        std::lock_guard lock(state->mutex);
        auto found = state->lanes.find(document);
        if (found->second.waiting.empty()) {
            state->lanes.erase(found);
            return;
        }
        next = std::move(found->second.waiting.front());
        found->second.waiting.pop_front();
    }
    state->runtime.runInBackground(next.first, [state, document, job = std::move(next.second)] {
        job();
        runNext(state, document);
    });
}

} // namespace velmo
