/*
 * Normalises secret records, converts them to and from JSON, and works out when a key is due for
 * rotation or close to expiry. Decoding collects the stored values in a ManagedSecretFields and
 * hands it to the constructor, so a decoded record is tidied the same way as one built in code.
 * Both date questions go through addingCalendarDays, so their answers depend on the local time
 * zone. Due dates are computed on each call, so a changed field shows in the next answer.
 */
#include "workspace/ManagedSecret.h"

#include "platform/Text.h"
#include "workspace/RawValueEnum.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>

namespace velmo {
namespace {

constexpr std::int64_t expiryWarningDays = 14;

// The same wall-clock time `days` calendar days later in the local time
// zone, so a day across a daylight-saving change is one day, not 86,400 s.
// None when the date falls outside what the calendar or the clock can hold.
std::optional<Dates::TimePoint> addingCalendarDays(Dates::TimePoint base, std::int64_t days)
{
    using namespace std::chrono;
    // Rounded down, not towards zero, so the fraction is never negative: 1.25 s before 1970
    // becomes -2 s plus 0.75 s. The calendar calls work in whole seconds; the fraction is added
    // back at the end.
    const auto wholeSeconds = floor<seconds>(base);
    const auto fraction = base - wholeSeconds;
    const std::time_t baseTime = system_clock::to_time_t(system_clock::time_point(wholeSeconds));
    std::tm local{};
    if (!localtime_r(&baseTime, &local))
        return std::nullopt;
    // Keeps the int addition below from overflowing. Both callers pass a positive count, so only
    // the upper bound is checked.
    if (days > INT_MAX - local.tm_mday)
        return std::nullopt;
    // The day may run past the end of the month and mktime carries it over: 25 January plus 14 is
    // day 39, which becomes 8 February.
    local.tm_mday += static_cast<int>(days);
    // Lets mktime work out whether daylight saving holds on the new date; the old flag could shift
    // the wall-clock time by an hour.
    local.tm_isdst = -1;
    // -1 is also the valid time one second before 1970, so errno tells a failure apart and must be
    // zero beforehand.
    errno = 0;
    const std::time_t result = std::mktime(&local);
    if (result == static_cast<std::time_t>(-1) && errno != 0)
        return std::nullopt;
    // time_t can reach further than the clock's finer ticks. One second is held back to leave room
    // for the fraction.
    const auto latest = duration_cast<seconds>(system_clock::time_point::max().time_since_epoch()).count() - 1;
    if (result > latest)
        return std::nullopt;
    return system_clock::from_time_t(result) + fraction;
}

void trim(std::string& text)
{
    text = Text::trimmed(text);
}

template <typename T>
void encodeIfSet(nlohmann::json& object, const char* key, const std::optional<T>& value, const JSONEncoder& encoder)
{
    if (value)
        object[key] = JSONCoding<T>::encode(*value, encoder);
}

} // namespace

ManagedSecret::ManagedSecret(ManagedSecretFields fields) : ManagedSecretFields(std::move(fields))
{
    // Must come before the displayName fallback: with environmentName " demo_key " and a blank
    // displayName, both end as DEMO_KEY.
    environmentName = Text::uppercased(Text::trimmed(environmentName));
    trim(displayName);
    if (displayName.empty())
        displayName = environmentName;
    for (auto* text : {&owner, &purpose, &billingLabel, &note, &validationMessage, &lastFailureMessage})
        trim(*text);
    // Makes comparison independent of the order in which the clients were given; duplicates stay.
    std::sort(allowedClients.begin(), allowedClients.end());
}

std::optional<Dates::TimePoint> ManagedSecret::nextRotationDueAt() const
{
    if (!rotationIntervalDays || *rotationIntervalDays < 1)
        return std::nullopt;
    // An interval too long for the calendar gives none, and isRotationDue then answers false.
    return addingCalendarDays(lastRotatedAt.value_or(createdAt), *rotationIntervalDays);
}

bool ManagedSecret::isRotationDue(Dates::TimePoint now) const
{
    const auto due = nextRotationDueAt();
    return due && *due <= now;
}

bool ManagedSecret::isExpiringSoon(Dates::TimePoint now) const
{
    // A key that expires exactly now counts as expired, not as expiring soon.
    if (!expiresAt || *expiresAt <= now)
        return false;
    const auto warningEnd = addingCalendarDays(now, expiryWarningDays);
    return warningEnd && *expiresAt <= *warningEnd;
}

nlohmann::json ManagedSecret::toJSON(const JSONEncoder& encoder) const
{
    nlohmann::json object{
        {"id", JSONCoding<UUID>::encode(id, encoder)},
        {"displayName", displayName},
        {"environmentName", environmentName},
        {"provider", JSONCoding<SecretProvider>::encode(provider, encoder)},
        {"lifecycleEnvironment", JSONCoding<SecretEnvironment>::encode(lifecycleEnvironment, encoder)},
        {"owner", owner},
        {"purpose", purpose},
        {"billingLabel", billingLabel},
        {"allowedClients", allowedClients},
        {"note", note},
        {"source", JSONCoding<SecretSource>::encode(source, encoder)},
        {"validationStatus", JSONCoding<SecretValidationStatus>::encode(validationStatus, encoder)},
        {"validationMessage", validationMessage},
        {"lastFailureMessage", lastFailureMessage},
        {"createdAt", encoder.encodeDate(createdAt)},
        {"updatedAt", encoder.encodeDate(updatedAt)},
    };
    encodeIfSet(object, "lastValidatedAt", lastValidatedAt, encoder);
    encodeIfSet(object, "rotationIntervalDays", rotationIntervalDays, encoder);
    encodeIfSet(object, "lastRotatedAt", lastRotatedAt, encoder);
    encodeIfSet(object, "expiresAt", expiresAt, encoder);
    encodeIfSet(object, "lastUsedAt", lastUsedAt, encoder);
    encodeIfSet(object, "lastFailureAt", lastFailureAt, encoder);
    return object;
}

ManagedSecret ManagedSecret::fromJSON(const nlohmann::json& json, const JSONDecoder& decoder)
{
    using JSONFields::optional;
    using JSONFields::valueOr;
    const auto& object = JSONFields::requireObject(json, "The API key record");
    // Its defaults serve as fallbacks below; a record without an id gets a new one at each decode.
    ManagedSecretFields fields;
    fields.id = valueOr<UUID>(object, "id", decoder, fields.id);
    fields.displayName = valueOr<std::string>(object, "displayName", decoder, {});
    // Read before provider, whose fallback is guessed from it.
    fields.environmentName = JSONFields::required<std::string>(object, "environmentName", decoder);
    // The guess uses the name as stored, before normalisation.
    fields.provider = valueOr<SecretProvider>(object, "provider", decoder,
                                              SecretProviders::infer(fields.environmentName));
    fields.lifecycleEnvironment =
        valueOr<SecretEnvironment>(object, "lifecycleEnvironment", decoder, fields.lifecycleEnvironment);
    fields.owner = valueOr<std::string>(object, "owner", decoder, {});
    fields.purpose = valueOr<std::string>(object, "purpose", decoder, {});
    fields.billingLabel = valueOr<std::string>(object, "billingLabel", decoder, {});
    fields.allowedClients = valueOr<std::vector<std::string>>(object, "allowedClients", decoder, {});
    fields.note = valueOr<std::string>(object, "note", decoder, {});
    fields.source = valueOr<SecretSource>(object, "source", decoder, fields.source);
    fields.validationStatus =
        valueOr<SecretValidationStatus>(object, "validationStatus", decoder, fields.validationStatus);
    fields.lastValidatedAt = optional<Dates::TimePoint>(object, "lastValidatedAt", decoder);
    fields.validationMessage = valueOr<std::string>(object, "validationMessage", decoder, {});
    fields.rotationIntervalDays = optional<std::int64_t>(object, "rotationIntervalDays", decoder);
    fields.lastRotatedAt = optional<Dates::TimePoint>(object, "lastRotatedAt", decoder);
    fields.expiresAt = optional<Dates::TimePoint>(object, "expiresAt", decoder);
    fields.lastUsedAt = optional<Dates::TimePoint>(object, "lastUsedAt", decoder);
    fields.lastFailureAt = optional<Dates::TimePoint>(object, "lastFailureAt", decoder);
    fields.lastFailureMessage = valueOr<std::string>(object, "lastFailureMessage", decoder, {});
    // Without a stored time the moment of decoding stands, and rotation counts from it when
    // lastRotatedAt is missing too.
    fields.createdAt = valueOr<Dates::TimePoint>(object, "createdAt", decoder, fields.createdAt);
    fields.updatedAt = valueOr<Dates::TimePoint>(object, "updatedAt", decoder, fields.updatedAt);
    return ManagedSecret(std::move(fields));
}

} // namespace velmo
