#pragma once

#include "secrets/SecurityAuditService.h"
#include "workspace/ManagedSecret.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::SecurityTileContent {

enum class Tone { offline, healthy, warning, error };

struct VerdictLine {
    Tone dot;
    std::string text;       // "Not scanned yet", or the report's verdict
    std::string lastScan;   // "· last scan 5 min ago"; empty before the first scan

    bool operator==(const VerdictLine&) const = default;
};

VerdictLine verdictLine(const std::optional<SecurityAuditReport>& report, std::chrono::system_clock::time_point now);

// "12 files checked · 3 keys in the keyring": keyCount is the keys whose
// value the keyring holds (a record without one is not in the keyring).
std::string summaryLine(const std::optional<SecurityAuditReport>& report, std::size_t keyCount);

struct WorstKey {
    std::string environmentName;
    std::string label;  // "expired", "expires soon", "rotation due", "missing value"
    Tone tone;

    bool operator==(const WorstKey&) const = default;
};

// The first key, in list order, of the most urgent state: expired, then
// expiring soon, then due for rotation, then without a value in the keyring.
std::optional<WorstKey> worstKey(const std::vector<ManagedSecret>& secrets,
                                 const std::function<bool(std::string_view)>& keyringContains,
                                 std::chrono::system_clock::time_point now);

} // namespace velmo::SecurityTileContent
