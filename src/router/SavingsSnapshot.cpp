/*
 * Converts one day's savings to and from a JSON object, leaving the date format to the encoder or
 * decoder passed in.
 */
#include "router/SavingsSnapshot.h"

namespace velmo {

nlohmann::json SavingsSnapshot::toJSON(const JSONEncoder& encoder) const {
    return {{"day", encoder.encodeDate(day)}, {"savedTokens", savedTokens}, {"savedFraction", savedFraction}};
}

SavingsSnapshot SavingsSnapshot::fromJSON(const nlohmann::json& value, const JSONDecoder& decoder) {
    const auto& object = JSONFields::requireObject(value, "A savings snapshot");
    // Only day is required; an absent savedTokens or savedFraction reads as 0.
    return {JSONFields::required<Dates::TimePoint>(object, "day", decoder),
            JSONFields::optional<std::int64_t>(object, "savedTokens", decoder).value_or(0),
            JSONFields::optional<double>(object, "savedFraction", decoder).value_or(0)};
}

} // namespace velmo
