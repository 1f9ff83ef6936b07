#pragma once

namespace velmo {

// "--router": a stdio MCP server for one AI client that fronts every
// managed server of the workspace through three tools. JSON-RPC 2.0 on
// standard input and output, one object per line.
namespace MCPRouterServer {

// Runs until the input ends, SIGTERM or SIGINT arrives, the parent process
// goes away or the output is closed; then returns 0. Returns 70 when the
// workspace's servers cannot be loaded at start.
int run();

} // namespace MCPRouterServer
} // namespace velmo
