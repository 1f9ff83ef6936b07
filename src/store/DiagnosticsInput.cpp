/*
 * Turns key metadata, a savings estimate and a sync time into short display texts. Each function
 * works from its arguments alone, and the current time is passed in, so one report can judge all
 * its keys against the same moment. The key lines come from giving each secret a single state and
 * then counting the states.
 */
#include "store/DiagnosticsInput.h"

#include "platform/DateText.h"
#include "platform/ICUText.h"
#include "platform/Text.h"

#include <unicode/unum.h>

#include <algorithm>
#include <map>
#include <memory>

namespace velmo::DiagnosticsInput {
namespace {

// The order of the tests is the rule: a secret that is both expired and due for rotation counts
// once, as expired. The views returned refer to string literals, so they stay valid as map keys
// after the call.
std::string_view keyState(const ManagedSecret& secret, const std::vector<std::string>& storedSecretNames,
                          Dates::TimePoint now)
{
    const bool stored = std::any_of(storedSecretNames.begin(), storedSecretNames.end(), [&](const std::string& name) {
        return Text::equalsIgnoringCase(name, secret.environmentName);
    });
    if (!stored)
        return "missing";
    // An expiry exactly equal to now already counts as expired; a secret without an expiry date
    // skips this test.
    if (secret.expiresAt && *secret.expiresAt <= now)
        return "expired";
    if (secret.isExpiringSoon(now))
        return "expiring soon";
    if (secret.isRotationDue(now))
        return "rotation due";
    return "ready";
}

struct NumberFormatClose {
    void operator()(UNumberFormat* format) const { unum_close(format); }
};

// A null locale makes ICU use the default one, so 12345 reads "12,345" in US English. If no
// formatter can be opened, the digits come back ungrouped.
std::string grouped(std::int64_t number)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UNumberFormat, NumberFormatClose> format(
        unum_open(UNUM_DECIMAL, nullptr, 0, nullptr, nullptr, &status));
    if (U_FAILURE(status) || !format)
        return std::to_string(number);
    const std::u16string text = ICUText::written(24, status, [&](UChar* buffer, int32_t capacity, UErrorCode& error) {
        return unum_formatInt64(format.get(), number, buffer, capacity, nullptr, &error);
    });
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
    // The difference is clamped before the division: 10000 schema bytes against 12000 router bytes
    // give 0 tokens, not a negative count. The integer division drops any remainder.
    const auto tokens = std::max<std::int64_t>(0, estimate.downstreamSchemaBytes - estimate.routerSurfaceBytes) /
                        ContextSavingsEstimate::bytesPerToken;
    return "Context saved: ~" + grouped(tokens) + " tokens (measured from " +
           std::to_string(estimate.measuredServerCount) + "/" + std::to_string(estimate.totalServerCount) + " servers)";
}

std::string syncTimeText(Dates::TimePoint time)
{
    return DateText::dateAndTime(time);
}

} // namespace velmo::DiagnosticsInput
