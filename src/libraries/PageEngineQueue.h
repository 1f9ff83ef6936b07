#pragma once

#include "libraries/PageEngine.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace velmo {

// The one engine of the web catalog, shared by its operations strictly one
// after another in the order they asked: a catalog load started while a
// skill page is being read waits for it, so neither reads the other's page.
// When the last waiting operation is done the engine is closed, so no
// browser stays behind between uses.
class PageEngineQueue {
public:
    explicit PageEngineQueue(std::unique_ptr<PageEngine> engine);
    ~PageEngineQueue();
    PageEngineQueue(const PageEngineQueue&) = delete;
    PageEngineQueue& operator=(const PageEngineQueue&) = delete;

    // Blocks until every operation queued earlier has finished, then runs
    // `operation` with the engine on the calling thread. Throws the
    // cancellation HTTPError, without running it, when `isCancelled`
    // answers true while it waits (asked every 50 ms).
    template <typename Operation>
    auto run(Operation&& operation, const std::function<bool()>& isCancelled) {
        const Turn turn(*this, isCancelled);
        return operation(*engine_);
    }

    // Operations running or waiting, the running one included.
    std::size_t operationCount() const;

private:
    class Turn {
    public:
        Turn(PageEngineQueue& queue, const std::function<bool()>& isCancelled);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        PageEngineQueue& queue_;
    };

    std::unique_ptr<PageEngine> engine_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::uint64_t> waiting_;  // the front one holds the engine
    std::uint64_t nextTicket_ = 0;
};

} // namespace velmo
