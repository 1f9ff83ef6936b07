#pragma once

#include "platform/Dates.h"
#include "workspace/JSONCoding.h"

#include <cstdint>

namespace velmo {

// One day's estimate of what routing saved.
struct SavingsSnapshot {
    Dates::TimePoint day;  // the start of a local calendar day
    std::int64_t savedTokens = 0;
    double savedFraction = 0;

    nlohmann::json toJSON(const JSONEncoder& encoder) const;
    static SavingsSnapshot fromJSON(const nlohmann::json& value, const JSONDecoder& decoder);

    bool operator==(const SavingsSnapshot&) const = default;
};

} // namespace velmo
