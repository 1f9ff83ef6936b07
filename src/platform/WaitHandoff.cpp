#include "platform/WaitHandoff.h"

#include <utility>

namespace velmo {

namespace {

struct Pending {
    int fd = -1;
    std::function<void()> handOff;
};

thread_local Pending pending;

} // namespace

WaitHandoff::WaitHandoff(int fd, std::function<void()> handOff) {
    pending = {fd, std::move(handOff)};
}

WaitHandoff::~WaitHandoff() {
    pending = {};
}

int WaitHandoff::watchedFD() {
    return pending.handOff ? pending.fd : -1;
}

void WaitHandoff::handOff() {
    // Cleared first: whatever the handoff does, it runs once.
    auto handOff = std::exchange(pending, {}).handOff;
    if (handOff) handOff();
}

} // namespace velmo
