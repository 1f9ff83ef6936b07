#include "workspace/JSONCoding.h"

#include "platform/JSONText.h"

#include <limits>

namespace velmo {

namespace JSONCodingDetail {

void throwWrongType(std::string_view expected)
{
    throw DecodingError("The value is not " + std::string(expected) + ".");
}

} // namespace JSONCodingDetail

namespace {

// std::llround's result, halves away from zero, worked out here so that the
// worker, which links this, needs no libm to load at its start. Below 2^52
// the fraction is exact; above, every double is whole.
std::int64_t roundedHalfAwayFromZero(double value)
{
    const auto whole = static_cast<std::int64_t>(value);
    const double fraction = value - static_cast<double>(whole);
    if (fraction >= 0.5)
        return whole + 1;
    if (fraction <= -0.5)
        return whole - 1;
    return whole;
}

// A count of milliseconds cut at some 285,000 years either way, far past the
// dates the clock holds (those saturate), so that rounding it to an integer
// never meets a number no integer holds.
double cutFarPastTheClock(double milliseconds)
{
    constexpr double farthest = 9e15;
    return milliseconds > farthest ? farthest : milliseconds < -farthest ? -farthest : milliseconds;
}

} // namespace

nlohmann::json JSONEncoder::encodeDate(Dates::TimePoint time) const
{
    switch (dateStrategy) {
    case DateStrategy::iso8601:
        return Dates::iso8601(time);
    case DateStrategy::millisecondsSince1970:
        return Dates::millisecondsSince1970(time);
    case DateStrategy::secondsSince2001:
        return Dates::secondsSince2001(time);
    }
    return nullptr;
}

std::string JSONEncoder::encode(const nlohmann::json& document) const
{
    return JSONText::pretty(document, escapesSlashes ? JSONText::Slashes::escaped
                                                     : JSONText::Slashes::unescaped);
}

Dates::TimePoint JSONDecoder::decodeDate(const nlohmann::json& value) const
{
    switch (dateStrategy) {
    case DateStrategy::iso8601: {
        if (!value.is_string())
            JSONCodingDetail::throwWrongType("a date text");
        // The internet date-time form with whole seconds; fractions are not
        // part of the stored form and fail the value.
        const auto& text = value.get_ref<const std::string&>();
        const auto date = text.find('.') == std::string::npos ? Dates::parseISO8601(text)
                                                              : std::nullopt;
        if (!date)
            throw DecodingError("The date \"" + text + "\" is not in ISO-8601 form.");
        return *date;
    }
    case DateStrategy::millisecondsSince1970:
        if (!value.is_number())
            JSONCodingDetail::throwWrongType("a date number");
        return Dates::fromMillisecondsSince1970(roundedHalfAwayFromZero(cutFarPastTheClock(value.get<double>())));
    case DateStrategy::secondsSince2001:
        if (!value.is_number())
            JSONCodingDetail::throwWrongType("a date number");
        return Dates::fromSecondsSince2001(value.get<double>());
    }
    JSONCodingDetail::throwWrongType("a date");
}

std::int64_t JSONCoding<std::int64_t>::decode(const nlohmann::json& value, const JSONDecoder&)
{
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            JSONCodingDetail::throwWrongType("an integer in range");
        return value.get<std::int64_t>();
    }
    JSONCodingDetail::throwWrongType("an integer");
}

nlohmann::json JSONCoding<UUID>::encode(const UUID& value, const JSONEncoder&)
{
    return value.text();
}

UUID JSONCoding<UUID>::decode(const nlohmann::json& value, const JSONDecoder&)
{
    if (!value.is_string())
        JSONCodingDetail::throwWrongType("a UUID text");
    const auto uuid = UUID::parse(value.get_ref<const std::string&>());
    if (!uuid)
        throw DecodingError("The value \"" + value.get<std::string>() + "\" is not a UUID.");
    return *uuid;
}

namespace JSONFields {

const nlohmann::json& requireObject(const nlohmann::json& value, std::string_view what)
{
    if (!value.is_object())
        throw DecodingError(std::string(what) + " is not a JSON object.");
    return value;
}

void rethrowNamingKey(std::string_view key, const DecodingError& error)
{
    throw DecodingError("\"" + std::string(key) + "\": " + error.what());
}

} // namespace JSONFields
} // namespace velmo
