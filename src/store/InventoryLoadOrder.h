#pragma once

#include <cstdint>

namespace velmo {

// Orders the server inventory's loads against each other and against the
// store's own writes of servers/. Loads run one after the other on the
// servers' lane, so a load numbered later read the folder later: a result
// is applied only when no later one has been. A write the store starts
// after a load may change rows at once (a switch, a removal, a provisional
// add) that the load read from before the write: that result would put the
// old rows back, so it is not applied, and it is made again behind the
// write unless a later load is on its way. A look (a load that stops when
// the folder shows nothing new) does not count as one on its way. Main
// executor only.
class InventoryLoadOrder {
public:
    using Ticket = std::uint64_t;
    enum class Outcome { apply, discard, reload };

    Ticket beginLoad();
    Ticket beginLook();
    void noteWrite();
    // What to do with the result of that load or look; apply marks it
    // applied.
    Outcome finish(Ticket load);

private:
    Ticket latest_ = 0; // the last number given, to a load, a look or a write
    Ticket lastLoad_ = 0;
    Ticket lastWrite_ = 0;
    Ticket lastApplied_ = 0;
};

} // namespace velmo
