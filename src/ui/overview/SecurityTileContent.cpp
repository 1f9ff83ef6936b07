/*
 * Builds the security tile's lines and tones from an optional audit report, the list of secrets
 * and a keyring lookup that the caller passes in. The functions keep no state and do not call each
 * other; the present moment is an argument, so ages and expiry can be judged against the same
 * time.
 */
#include "ui/overview/SecurityTileContent.h"

#include "platform/PlatformTerms.h"
#include "ui/overview/RelativeTime.h"

namespace velmo::SecurityTileContent {

VerdictLine verdictLine(const std::optional<SecurityAuditReport>& report, std::chrono::system_clock::time_point now) {
    if (!report) return {Tone::offline, "Not scanned yet", {}};
    // A report that scanned no file counts as failed even without findings or warnings, so an
    // audit that read nothing does not get the healthy dot.
    const bool failed = !report->findings.empty() || !report->warnings.empty() || report->scannedFileCount < 1;
    return {failed ? Tone::error : Tone::healthy, report->verdict(),
            "\u00B7 last scan " + RelativeTime::since(report->completedAt, now)};
}

std::string summaryLine(const std::optional<SecurityAuditReport>& report, std::size_t keyCount) {
    const std::size_t files = report ? report->scannedFileCount : 0;
    return std::to_string(files) + " files checked \u00B7 " + std::to_string(keyCount) + " keys in " +
           std::string(PlatformTerms::keyringName);
}

std::optional<WorstKey> worstKey(const std::vector<ManagedSecret>& secrets,
                                 const std::function<bool(std::string_view)>& keyringContains,
                                 std::chrono::system_clock::time_point now) {
    struct Pass {
        const char* label;
        Tone tone;
        std::function<bool(const ManagedSecret&)> test;
    };
    // The order of the array is the order of urgency. The last test holds the lookup by reference,
    // which is fine as the array ends with this call.
    const Pass passes[] = {
        {"expired", Tone::error, [now](const ManagedSecret& key) { return key.expiresAt && *key.expiresAt <= now; }},
        {"expires soon", Tone::warning, [now](const ManagedSecret& key) { return key.isExpiringSoon(now); }},
        {"rotation due", Tone::warning, [now](const ManagedSecret& key) { return key.isRotationDue(now); }},
        {"missing value", Tone::warning,
         [&keyringContains](const ManagedSecret& key) { return !keyringContains(key.environmentName); }},
    };
    // The passes form the outer loop, so an expired key at the end of the list wins over one due
    // for rotation at its start. The keyring is asked only when the first three passes found
    // nothing.
    for (const Pass& pass : passes)
        for (const ManagedSecret& key : secrets)
            if (pass.test(key)) return WorstKey{key.environmentName, pass.label, pass.tone};
    return std::nullopt;
}

} // namespace velmo::SecurityTileContent
