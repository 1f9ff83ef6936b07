#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

namespace velmo {

// The router's request threads: at most `running` requests are handled at
// once, and a bound on the requests admitted and not yet finished refuses a
// flood at once instead of queuing it without end.
//
// One of the threads at a time reads the client's messages. The reader
// handles the request it read itself whenever a place is free, and another
// thread takes over the reading once the request would wait (WaitHandoff),
// or when more input waits: a request never waits for a sleeping thread to
// wake, and one answered without the client sending more costs no wake-up
// of another thread. With one thread more than places, someone is always
// free to read.
//
// The threads live until finish(), which matters: children a thread starts
// are tied to that thread's life (PR_SET_PDEATHSIG).
class MCPRouterRequestQueue {
public:
    static constexpr std::ptrdiff_t maximumAdmitted = 64;

    // What the reader made of the input: one admitted request to handle, or
    // the end of the input.
    struct Read {
        std::function<void()> work; // empty at the end of the input
        // Readable when more input waits while the request runs; -1 hands
        // the reading on at once.
        int inputFD = -1;
    };
    using Reader = std::function<Read()>;

    explicit MCPRouterRequestQueue(std::size_t running);
    ~MCPRouterRequestQueue();
    MCPRouterRequestQueue(const MCPRouterRequestQueue&) = delete;
    MCPRouterRequestQueue& operator=(const MCPRouterRequestQueue&) = delete;

    // Starts the threads; `reader` reads until it has a request or the input
    // ends, and runs on one thread at a time.
    void start(Reader reader);
    // For the reader: takes a place among the admitted unless
    // maximumAdmitted requests are unfinished; never waits.
    bool tryAdmit();
    // Returns once the reader has seen the end of the input.
    void waitForEndOfInput();
    // Runs what is queued, then stops and joins the threads.
    void finish();

private:
    void work();
    // Runs one admitted request with the lock released.
    // With an input, the reading is handed on only once the work would wait.
    void handle(std::unique_lock<std::mutex>& guard, std::function<void()> work, int inputFD = -1);
    bool canHandle() const;
    bool canRead() const;
    // Finishing, and nothing is left to handle.
    bool isDone() const;
    // Releases the lock and wakes one more thread when something is left
    // to do, ending included.
    void passOnWork(std::unique_lock<std::mutex>& guard);

    const std::size_t running_;
    Reader reader_;
    std::counting_semaphore<maximumAdmitted> admission_{maximumAdmitted};
    std::mutex lock_;
    std::condition_variable changed_; // for the threads only, so that no wake-up meant for one is lost
    std::condition_variable ended_;
    std::deque<std::function<void()>> items_;
    std::size_t handling_ = 0;
    bool reading_ = false;
    bool inputEnded_ = false;
    bool finishing_ = false;
    std::vector<std::thread> threads_;
};

} // namespace velmo
