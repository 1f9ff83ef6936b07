#pragma once

#include "platform/UserFacingError.h"

#include <string>

namespace velmo {

// The router tools' own refusals; the session's failures are MCPSessionError.
class MCPRouterToolError : public UserFacingError {
public:
    enum class Kind { notManagedServer };

    // “<name>” is not a managed server. Use list_available_servers.
    static MCPRouterToolError notManagedServer(const std::string& serverArgument);

    Kind kind() const { return kind_; }

private:
    MCPRouterToolError(Kind kind, const std::string& message) : UserFacingError(message), kind_(kind) {}

    Kind kind_;
};

} // namespace velmo
