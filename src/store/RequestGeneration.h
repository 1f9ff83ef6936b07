#pragma once

#include <cstdint>

namespace velmo {

// Numbers the requests of one kind of load, so that of overlapping loads
// only the newest request's result is applied, whichever finishes last.
// Main executor only.
class RequestGeneration {
public:
    using Ticket = std::uint64_t;

    Ticket next() { return ++latest_; }
    bool isLatest(Ticket ticket) const { return ticket == latest_; }

private:
    Ticket latest_ = 0;
};

} // namespace velmo
