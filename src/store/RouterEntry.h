#pragma once

#include <string>
#include <vector>

namespace velmo {

struct CanonicalMCPServer;
class MCPServer;

// The one test of the router's own entry, the one routed mode installs: an
// argument exactly "--router".
bool isRouterEntry(const std::vector<std::string>& arguments);
bool isRouterEntry(const CanonicalMCPServer& server);
// A row shows its command and arguments joined by single blanks; it is the
// router's entry when a word after the command is exactly "--router" (a
// remote row shows its URL, one word, and never is).
bool isRouterEntry(const MCPServer& row);

} // namespace velmo
