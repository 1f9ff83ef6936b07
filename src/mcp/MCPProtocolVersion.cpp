/*
 * Matches the requested version as exact text; a null pointer, a value that is no string or an
 * unlisted version such as "2024-01-01" gets the newest.
 */
#include "MCPProtocolVersion.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace velmo::MCPProtocolVersion {

std::string negotiated(const nlohmann::json* clientRequested) {
    if (clientRequested && clientRequested->is_string()) {
        const auto& requested = clientRequested->get_ref<const std::string&>();
        if (std::find(supported.begin(), supported.end(), requested) != supported.end()) return requested;
    }
    return std::string(latest);
}

} // namespace velmo::MCPProtocolVersion
