#pragma once

#include "mcp/OAuthError.h"

#include <optional>

namespace velmo::testing {

// The OAuthError an operation throws, or none when it returns.
template <typename Operation>
std::optional<OAuthError> oauthErrorOf(Operation&& operation) {
    try {
        operation();
    } catch (const OAuthError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace velmo::testing
