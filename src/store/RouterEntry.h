#pragma once

#include "workspace/RouterEntry.h"

namespace velmo {

struct CanonicalMCPServer;
class MCPServer;

// The store's forms of the one router-entry rule (workspace/RouterEntry.h).
bool isRouterEntry(const CanonicalMCPServer& server);
// A row shows its command and arguments joined by single blanks; it is the
// router's entry when a word after the command is exactly "--router" (a
// remote row shows its URL, one word, and never is).
bool isRouterEntry(const MCPServer& row);

} // namespace velmo
