#pragma once

#include "workspace/JSONCoding.h"

#include <cstdint>
#include <map>
#include <new>
#include <string>

namespace velmo {

// A map read tolerantly: members whose value fails to decode are left out
// and counted. Any key text is accepted. The value itself must still be a
// JSON object.
template <typename Value>
struct LossyDecodableDictionary {
    std::map<std::string, Value> values;
    std::int64_t skippedCount = 0;

    static LossyDecodableDictionary fromJSON(const nlohmann::json& value, const JSONDecoder& decoder)
    {
        if (!value.is_object())
            JSONCodingDetail::throwWrongType("an object");
        LossyDecodableDictionary result;
        for (const auto& [key, member] : value.items()) {
            try {
                result.values.emplace(key, JSONCoding<Value>::decode(member, decoder));
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception&) {
                ++result.skippedCount;
            }
        }
        return result;
    }
};

} // namespace velmo
