#pragma once

#include "platform/Dates.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// The plain-text diagnostics report users attach to support requests. It
// is built only from an already redacted summary: names, labels, counts and
// redacted event lines, never secret values, configuration contents or
// prompt and instruction text.
namespace DiagnosticsReport {

struct Input {
    struct ServerLine {
        std::string name;
        std::string transport;
        std::string health;
        std::optional<std::int64_t> startupMs;
        bool discovered = false; // found in a client, not managed
    };
    struct ClientLine {
        std::string name;
        std::string state;
        std::string syncState;
        std::optional<std::string> lastSync; // already formatted
    };

    std::string appVersion;
    std::string osVersion; // the distribution's name, as PlatformTerms::operatingSystemName gives it
    std::vector<ServerLine> serverSummaries;
    std::vector<ClientLine> clientSummaries;
    std::int64_t keyCount = 0;
    std::vector<std::string> keyStates; // "2 ready", "1 missing", ...
    std::optional<std::int64_t> auditFindingCount; // none when no audit ran
    std::int64_t auditScannedFiles = 0;
    std::optional<std::string> savingsSummary;
    std::int64_t routedCallCount = 0;
    std::vector<std::string> routerDebugEvents;
    std::vector<std::string> recentActivity; // newest first; only ten are written
};

// The report as of `now`, whose date and time are written in the user's
// locale and time zone.
std::string text(const Input& input, Dates::TimePoint now);

} // namespace DiagnosticsReport
} // namespace velmo
