#pragma once

#include "platform/Dates.h"
#include "workspace/CanonicalMCPServer.h"
#include "workspace/MCPServer.h"

namespace velmo {

// The workspace definition of an inventory row, with the row's id and name,
// for adopting a server that was only found in a client's file. A remote row
// keeps its address (the row's command) as the URL; a local row's command
// is split at single spaces into the command and its arguments.
CanonicalMCPServer canonicalDefinition(const MCPServer& row, Dates::TimePoint now);

} // namespace velmo
