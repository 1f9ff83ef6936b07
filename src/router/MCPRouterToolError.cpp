/*
 * Builds the refusal message, putting the caller's argument unchanged between curly quotes.
 */
#include "router/MCPRouterToolError.h"

namespace velmo {

MCPRouterToolError MCPRouterToolError::notManagedServer(const std::string& serverArgument) {
    return {Kind::notManagedServer, "\u201C" + serverArgument + "\u201D is not a managed server. Use list_available_servers."};
}

} // namespace velmo
