/*
 * Reduces JSON-RPC ids to text so that they compare across JSON types; canonical() decides the
 * form and the other two build on it.
 */
#include "MCPRequestID.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace velmo::MCPRequestID {

std::optional<std::string> canonical(const nlohmann::json& id) {
    if (id.is_string()) return id.get<std::string>();
    // What dump() writes for them, without a serialiser per id.
    if (id.is_number_unsigned()) return std::to_string(id.get<std::uint64_t>());
    // Unsigned ids are handled first because this test holds for them too, and those above the
    // signed range would come out negative.
    if (id.is_number_integer()) return std::to_string(id.get<std::int64_t>());
    if (id.is_number_float()) {
        double value = id.get<double>();
        // The limit rounds up to 2^63 as a double, so the strict comparison keeps the cast below
        // in range.
        bool integral = std::isfinite(value) && std::trunc(value) == value &&
                        std::fabs(value) < static_cast<double>(std::numeric_limits<std::int64_t>::max());
        if (integral) return std::to_string(static_cast<std::int64_t>(value));
        return id.dump();
    }
    return std::nullopt;
}

std::optional<std::string> canonicalIDOf(const nlohmann::json& message) {
    if (!message.is_object() || !message.contains("id")) return std::nullopt;
    return canonical(message.at("id"));
}

bool matches(const nlohmann::json& message, const nlohmann::json& id) {
    auto expected = canonical(id);
    // Testing `expected` first keeps two ids without a form from counting as equal.
    return expected && canonicalIDOf(message) == expected;
}

} // namespace velmo::MCPRequestID
