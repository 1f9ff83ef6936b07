#include "store/DiagnosticsInput.h"

#include "platform/ICUText.h"
#include "platform/Text.h"

#include <unicode/datefmt.h>
#include <unicode/numfmt.h>

#include <algorithm>
#include <map>
#include <memory>

namespace velmo::DiagnosticsInput {
namespace {

std::string_view keyState(const ManagedSecret& secret, const std::vector<std::string>& storedSecretNames,
                          Dates::TimePoint now)
{
    const bool stored = std::any_of(storedSecretNames.begin(), storedSecretNames.end(), [&](const std::string& name) {
        return Text::equalsIgnoringCase(name, secret.environmentName);
    });
    if (!stored)
        return "missing";
    if (secret.expiresAt && *secret.expiresAt <= now)
        return "expired";
    if (secret.isExpiringSoon(now))
        return "expiring soon";
    if (secret.isRotationDue(now))
        return "rotation due";
    return "ready";
}

std::string grouped(std::int64_t number)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(status));
    if (U_FAILURE(status) || !format)
        return std::to_string(number);
    icu::UnicodeString text;
    format->format(static_cast<int64_t>(number), text);
    return ICUText::utf8(text);
}

} // namespace

std::vector<std::string> keyStateLines(const std::vector<ManagedSecret>& secrets,
                                       const std::vector<std::string>& storedSecretNames, Dates::TimePoint now)
{
    std::map<std::string_view, int> counts; // ordered by state
    for (const auto& secret : secrets)
        ++counts[keyState(secret, storedSecretNames, now)];
    std::vector<std::string> lines;
    for (const auto& [state, count] : counts)
        lines.push_back(std::to_string(count) + " " + std::string(state));
    return lines;
}

std::string savingsSentence(const ContextSavingsEstimate& estimate)
{
    const auto tokens = std::max<std::int64_t>(0, estimate.downstreamSchemaBytes - estimate.routerSurfaceBytes) /
                        ContextSavingsEstimate::bytesPerToken;
    return "Context saved: ~" + grouped(tokens) + " tokens (measured from " +
           std::to_string(estimate.measuredServerCount) + "/" + std::to_string(estimate.totalServerCount) + " servers)";
}

std::string syncTimeText(Dates::TimePoint time)
{
    const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort));
    if (!format)
        return Dates::iso8601(time);
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    icu::UnicodeString text;
    format->format(static_cast<UDate>(milliseconds), text);
    return ICUText::utf8(text);
}

} // namespace velmo::DiagnosticsInput
