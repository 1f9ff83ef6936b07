/*
 * One counter numbers loads, looks and writes alike, so comparing two numbers tells which began
 * first.
 */
#include "store/InventoryLoadOrder.h"

namespace velmo {

InventoryLoadOrder::Ticket InventoryLoadOrder::beginLoad()
{
    lastLoad_ = ++latest_;
    return lastLoad_;
}

InventoryLoadOrder::Ticket InventoryLoadOrder::beginLook()
{
    return ++latest_;
}

void InventoryLoadOrder::noteWrite()
{
    lastWrite_ = ++latest_;
}

InventoryLoadOrder::Outcome InventoryLoadOrder::finish(Ticket load)
{
    if (load <= lastApplied_)
        return Outcome::discard;
    // Load 1 then write 2: finish(1) reloads, but discards once load 3 has begun.
    if (lastWrite_ > load)
        return lastLoad_ > load ? Outcome::discard : Outcome::reload;
    lastApplied_ = load;
    return Outcome::apply;
}

} // namespace velmo
