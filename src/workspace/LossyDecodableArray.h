#pragma once

#include "workspace/JSONCoding.h"

#include <cstdint>
#include <new>
#include <vector>

namespace velmo {

// A list read tolerantly: elements that fail to decode are stepped over and
// counted, so one damaged record does not cost the user the others. The
// value itself must still be a JSON array.
template <typename Element>
struct LossyDecodableArray {
    std::vector<Element> elements;
    std::int64_t skippedCount = 0;

    static LossyDecodableArray fromJSON(const nlohmann::json& value, const JSONDecoder& decoder)
    {
        if (!value.is_array())
            JSONCodingDetail::throwWrongType("a list");
        LossyDecodableArray result;
        result.elements.reserve(value.size());
        for (const auto& element : value) {
            try {
                result.elements.push_back(JSONCoding<Element>::decode(element, decoder));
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
