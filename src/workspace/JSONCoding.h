#pragma once

#include "platform/Dates.h"
#include "platform/UUID.h"
#include "platform/UserFacingError.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// How a store writes and reads its dates.
enum class DateStrategy {
    iso8601,               // "2025-01-15T10:30:00Z", whole seconds, UTC
    millisecondsSince1970, // a number
    secondsSince2001,      // a floating-point number (the platform default)
};

// The settings one document is written with: pretty output, keys sorted,
// the store's date form and its choice of slash escaping.
struct JSONEncoder {
    DateStrategy dateStrategy = DateStrategy::iso8601;
    bool escapesSlashes = true;

    nlohmann::json encodeDate(Dates::TimePoint time) const;
    std::string encode(const nlohmann::json& document) const;
};

// The settings one document is read with.
struct JSONDecoder {
    DateStrategy dateStrategy = DateStrategy::iso8601;
    // The folder a "~" in stored paths stands for. The reader of a document
    // that holds such paths supplies it; nothing here looks up $HOME.
    std::optional<std::filesystem::path> homeDirectory;

    // Throws DecodingError when the value is not a date of this form.
    Dates::TimePoint decodeDate(const nlohmann::json& value) const;
};

// A stored value that does not have the shape its type needs. The text
// names the member at fault.
class DecodingError : public UserFacingError {
public:
    using UserFacingError::UserFacingError;
};

// How a type is written and read. Records implement
//   nlohmann::json toJSON(const JSONEncoder&) const;
//   static T fromJSON(const nlohmann::json&, const JSONDecoder&);
// or, when their form does not depend on the store's settings, the same
// two members without the encoder and decoder. The primitive and container
// types are covered below.
template <typename T>
struct JSONCoding {
    static nlohmann::json encode(const T& value, const JSONEncoder& encoder)
    {
        if constexpr (requires { value.toJSON(encoder); })
            return value.toJSON(encoder);
        else
            return value.toJSON();
    }
    static T decode(const nlohmann::json& value, const JSONDecoder& decoder)
    {
        if constexpr (requires { T::fromJSON(value, decoder); })
            return T::fromJSON(value, decoder);
        else
            return T::fromJSON(value);
    }
};

namespace JSONCodingDetail {
[[noreturn]] void throwWrongType(std::string_view expected);
} // namespace JSONCodingDetail

template <>
struct JSONCoding<std::string> {
    static nlohmann::json encode(const std::string& value, const JSONEncoder&) { return value; }
    static std::string decode(const nlohmann::json& value, const JSONDecoder&)
    {
        if (!value.is_string())
            JSONCodingDetail::throwWrongType("text");
        return value.get<std::string>();
    }
};

template <>
struct JSONCoding<bool> {
    static nlohmann::json encode(bool value, const JSONEncoder&) { return value; }
    static bool decode(const nlohmann::json& value, const JSONDecoder&)
    {
        if (!value.is_boolean())
            JSONCodingDetail::throwWrongType("a boolean");
        return value.get<bool>();
    }
};

template <>
struct JSONCoding<std::int64_t> {
    static nlohmann::json encode(std::int64_t value, const JSONEncoder&) { return value; }
    static std::int64_t decode(const nlohmann::json& value, const JSONDecoder&);
};

template <>
struct JSONCoding<double> {
    static nlohmann::json encode(double value, const JSONEncoder&) { return value; }
    static double decode(const nlohmann::json& value, const JSONDecoder&)
    {
        if (!value.is_number())
            JSONCodingDetail::throwWrongType("a number");
        return value.get<double>();
    }
};

template <>
struct JSONCoding<Dates::TimePoint> {
    static nlohmann::json encode(Dates::TimePoint value, const JSONEncoder& encoder)
    {
        return encoder.encodeDate(value);
    }
    static Dates::TimePoint decode(const nlohmann::json& value, const JSONDecoder& decoder)
    {
        return decoder.decodeDate(value);
    }
};

template <>
struct JSONCoding<UUID> {
    static nlohmann::json encode(const UUID& value, const JSONEncoder&);
    static UUID decode(const nlohmann::json& value, const JSONDecoder&);
};

// Strict lists: one wrong element fails the whole value.
template <typename T>
struct JSONCoding<std::vector<T>> {
    static nlohmann::json encode(const std::vector<T>& values, const JSONEncoder& encoder)
    {
        auto array = nlohmann::json::array();
        for (const auto& value : values)
            array.push_back(JSONCoding<T>::encode(value, encoder));
        return array;
    }
    static std::vector<T> decode(const nlohmann::json& value, const JSONDecoder& decoder)
    {
        if (!value.is_array())
            JSONCodingDetail::throwWrongType("a list");
        std::vector<T> result;
        result.reserve(value.size());
        for (const auto& element : value)
            result.push_back(JSONCoding<T>::decode(element, decoder));
        return result;
    }
};

// Strict maps keyed by text.
template <typename T>
struct JSONCoding<std::map<std::string, T>> {
    static nlohmann::json encode(const std::map<std::string, T>& values, const JSONEncoder& encoder)
    {
        auto object = nlohmann::json::object();
        for (const auto& [key, value] : values)
            object[key] = JSONCoding<T>::encode(value, encoder);
        return object;
    }
    static std::map<std::string, T> decode(const nlohmann::json& value, const JSONDecoder& decoder)
    {
        if (!value.is_object())
            JSONCodingDetail::throwWrongType("an object");
        std::map<std::string, T> result;
        for (const auto& [key, member] : value.items())
            result.emplace(key, JSONCoding<T>::decode(member, decoder));
        return result;
    }
};

// Reading the members of a record. A member that is absent or null counts
// as absent; a member of the wrong type fails with a DecodingError naming it.
namespace JSONFields {

// Throws DecodingError unless the value is a JSON object.
const nlohmann::json& requireObject(const nlohmann::json& value, std::string_view what);

template <typename T>
std::optional<T> optional(const nlohmann::json& object, std::string_view key,
                          const JSONDecoder& decoder);

template <typename T>
T required(const nlohmann::json& object, std::string_view key, const JSONDecoder& decoder)
{
    auto value = optional<T>(object, key, decoder);
    if (!value)
        throw DecodingError("The value \"" + std::string(key) + "\" is missing.");
    return std::move(*value);
}

template <typename T>
T valueOr(const nlohmann::json& object, std::string_view key, const JSONDecoder& decoder,
          T fallback)
{
    auto value = optional<T>(object, key, decoder);
    return value ? std::move(*value) : std::move(fallback);
}

// Rewrites a DecodingError thrown while reading `key` so that it names the key.
[[noreturn]] void rethrowNamingKey(std::string_view key, const DecodingError& error);

template <typename T>
std::optional<T> optional(const nlohmann::json& object, std::string_view key,
                          const JSONDecoder& decoder)
{
    const auto member = object.find(key);
    if (member == object.end() || member->is_null())
        return std::nullopt;
    try {
        return JSONCoding<T>::decode(*member, decoder);
    } catch (const DecodingError& error) {
        rethrowNamingKey(key, error);
    }
}

} // namespace JSONFields
} // namespace velmo
