#pragma once

#include <functional>

namespace velmo {

// Lets a thread that holds a duty others rely on, such as reading a
// router's standard input, keep it through quick work and hand it on only
// once it would wait: handing on costs a wake-up of another thread, which
// most requests never need. The duty's owner opens a scope on the thread;
// code about to wait calls handOff(), or watches watchedFD() in its own
// poll (readable: the duty needs doing now) and calls handOff() then.
class WaitHandoff {
public:
    // `fd` is watched while the handoff is pending; `handOff` runs at most
    // once, on this thread. Scopes do not nest.
    WaitHandoff(int fd, std::function<void()> handOff);
    // Without a handoff by then, the duty stays with this thread.
    ~WaitHandoff();
    WaitHandoff(const WaitHandoff&) = delete;
    WaitHandoff& operator=(const WaitHandoff&) = delete;

    // The descriptor to watch while waiting; -1 when nothing is pending.
    static int watchedFD();
    // Hands the duty on, if this thread holds one; never fails.
    static void handOff();
};

} // namespace velmo
