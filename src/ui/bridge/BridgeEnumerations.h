#pragma once

// Names for the store's enumerations that have no text of their own, so
// that QML can tell their cases apart ("privacy", "problem"): the case
// names.
#include "store/LegalDocument.h"
#include "store/SupportRequestCategory.h"
#include "workspace/RawValueEnum.h"

namespace velmo {

template <>
struct RawValueTable<LegalDocument> {
    static constexpr std::array entries{
        std::pair{LegalDocument::privacy, std::string_view{"privacy"}},
        std::pair{LegalDocument::support, std::string_view{"support"}},
        std::pair{LegalDocument::security, std::string_view{"security"}},
    };
};

template <>
struct RawValueTable<SupportRequestCategory> {
    static constexpr std::array entries{
        std::pair{SupportRequestCategory::problem, std::string_view{"problem"}},
        std::pair{SupportRequestCategory::feature, std::string_view{"feature"}},
        std::pair{SupportRequestCategory::feedback, std::string_view{"feedback"}},
    };
};

} // namespace velmo
