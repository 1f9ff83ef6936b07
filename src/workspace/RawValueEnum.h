#pragma once

#include "workspace/JSONCoding.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace velmo {

// Enumerations that are stored and shown by a fixed text (their raw value)
// specialise this table once, in declaration order:
//
//   template <> struct RawValueTable<HealthState> {
//       static constexpr std::array entries{
//           std::pair{HealthState::healthy, std::string_view{"Healthy"}}, ...};
//   };
//
// rawValue, fromRawValue, allCases and the JSON coding then all read that
// one table, so the text of a case can never disagree between writing,
// reading and listing.
template <class Enum>
struct RawValueTable;

template <class Enum>
concept RawValueEnumeration = std::is_enum_v<Enum> && requires {
    { RawValueTable<Enum>::entries.size() } -> std::convertible_to<std::size_t>;
};

template <RawValueEnumeration Enum>
constexpr std::string_view rawValue(Enum value)
{
    for (const auto& [candidate, text] : RawValueTable<Enum>::entries) {
        if (candidate == value)
            return text;
    }
    return {};
}

// Exactly the table's texts, case-sensitively; anything else is none.
template <RawValueEnumeration Enum>
constexpr std::optional<Enum> fromRawValue(std::string_view text)
{
    for (const auto& [candidate, candidateText] : RawValueTable<Enum>::entries) {
        if (candidateText == text)
            return candidate;
    }
    return std::nullopt;
}

template <RawValueEnumeration Enum>
constexpr auto allCases()
{
    constexpr const auto& entries = RawValueTable<Enum>::entries;
    std::array<Enum, entries.size()> cases{};
    for (std::size_t index = 0; index < entries.size(); ++index)
        cases[index] = entries[index].first;
    return cases;
}

namespace RawValueEnumDetail {
[[noreturn]] void throwUnknownRawValue(std::string_view text);
} // namespace RawValueEnumDetail

// Stored as the raw value text; any other text fails to read.
template <RawValueEnumeration Enum>
struct JSONCoding<Enum> {
    static nlohmann::json encode(Enum value, const JSONEncoder&) { return std::string(rawValue(value)); }
    static Enum decode(const nlohmann::json& value, const JSONDecoder& decoder)
    {
        const auto text = JSONCoding<std::string>::decode(value, decoder);
        const auto result = fromRawValue<Enum>(text);
        if (!result)
            RawValueEnumDetail::throwUnknownRawValue(text);
        return *result;
    }
};

} // namespace velmo
