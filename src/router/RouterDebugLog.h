#pragma once

#include "router/RouterDiagnosticsConfiguration.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The router's opt-in log of what it does internally, as JSON lines in
// activity/router-debug.jsonl while the diagnostics switch is on. Only a
// fixed set of field names gets through and every text is cut short, so no
// tool argument or result can reach the file; the log stops growing at
// 5 MiB.
class RouterDebugLog {
public:
    using Fields = std::map<std::string, std::string>;

    // No root: ~/.corvane.
    explicit RouterDebugLog(std::optional<std::filesystem::path> rootURL = std::nullopt);

    const std::filesystem::path& rootURL() const { return configuration_.rootURL(); }
    const RouterDiagnosticsConfiguration& configuration() const { return configuration_; }

    // Appends the event while the switch is on; never fails.
    void record(std::string_view event, const Fields& fields = {}) const;
    // The newest `limit` events as "<at> · <event> · key=value · ...",
    // oldest first; none while the switch is off.
    std::vector<std::string> recentLines(int limit) const;

    static constexpr std::array<std::string_view, 7> allowedFieldNames{
        "server", "tool", "outcome", "milliseconds", "sessions", "changed_servers", "count"};
    static constexpr std::size_t maximumEventBytes = 4096;
    static constexpr std::size_t maximumLogBytes = 5 * 1024 * 1024;
    static constexpr std::size_t maximumTextCharacters = 256;

private:
    void append(std::string_view line) const;

    RouterDiagnosticsConfiguration configuration_;
};

} // namespace velmo
