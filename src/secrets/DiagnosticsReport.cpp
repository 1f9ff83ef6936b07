/*
 * Builds a plain-text diagnostics report from values the caller has already gathered. text()
 * starts a list of lines with the header, lets one helper after another append its section, and
 * joins the list at the end, so the order of those calls is the order of the report. The sections
 * start with an empty line as separator. Strings from the input go in unchanged, so they must be
 * redacted before they get here.
 */
#include "secrets/DiagnosticsReport.h"

#include "platform/DateText.h"
#include "platform/PlatformTerms.h"

#include <algorithm>

namespace velmo::DiagnosticsReport {

namespace {

constexpr std::string_view dot = " \u00B7 ";
constexpr size_t activityLines = 10;

// Abbreviated date and standard time with seconds, as the user reads them.
std::string formatted(Dates::TimePoint now) {
    // Falls back to ISO 8601 when the date formatter gives no text.
    return DateText::formatted(now, DateText::Style::medium, DateText::Style::medium).value_or(Dates::iso8601(now));
}

// Only exactly 1 takes the singular, so zero reads "0 managed keys".
std::string plural(std::int64_t count, const std::string& singular, const std::string& pluralForm) {
    return std::to_string(count) + " " + (count == 1 ? singular : pluralForm);
}

std::string serverLine(const Input::ServerLine& server) {
    std::string line = "- " + server.name + ": " + (server.discovered ? "discovered" : "managed") + std::string(dot) +
                       server.transport + std::string(dot) + server.health;
    if (server.startupMs)
        line += std::string(dot) + std::to_string(*server.startupMs) + " ms";
    return line;
}

std::string clientLine(const Input::ClientLine& client) {
    std::string line = "- " + client.name + ": " + client.state + std::string(dot) + client.syncState;
    if (client.lastSync)
        line += std::string(dot) + "last sync " + *client.lastSync;
    return line;
}

// The heading carries the item count, as in "## MCP Servers (2)". An empty list still shows its
// heading with (0), followed by "(none)", so a reader can tell an empty section from a lost one.
template <typename Item, typename Render>
void appendSection(std::vector<std::string>& lines, const std::string& heading, const std::vector<Item>& items,
                   Render render) {
    lines.push_back("");
    lines.push_back(heading + " (" + std::to_string(items.size()) + ")");
    for (const auto& item : items)
        lines.push_back(render(item));
    if (items.empty())
        lines.push_back("(none)");
}

void appendSecurity(std::vector<std::string>& lines, const Input& input) {
    lines.push_back("");
    lines.push_back("## Security");
    // An unset count means that no audit ran, which differs from an audit that found nothing: a
    // count of 0 over 12 files reads "Audit: 0 exposed credentials across 12 scanned files".
    lines.push_back(input.auditFindingCount
                        ? "Audit: " + plural(*input.auditFindingCount, "exposed credential", "exposed credentials") +
                              " across " + std::to_string(input.auditScannedFiles) + " scanned files"
                        : "Audit: not run yet");
    lines.push_back(PlatformTerms::localize("Keychain: ") + plural(input.keyCount, "managed key", "managed keys"));
    if (!input.keyStates.empty()) {
        std::string states;
        for (const auto& state : input.keyStates)
            states += (states.empty() ? "" : ", ") + state;
        lines.push_back("Key states: " + states);
    }
}

void appendRouting(std::vector<std::string>& lines, const Input& input) {
    lines.push_back("");
    lines.push_back("## Routing");
    lines.push_back(input.savingsSummary.value_or("Context savings not measured yet"));
    lines.push_back("Routed calls logged: " + std::to_string(input.routedCallCount));
    // Without events one line stands for both cases, diagnostics turned off and nothing recorded,
    // as the input does not tell them apart here.
    if (input.routerDebugEvents.empty()) {
        lines.push_back("Redacted router diagnostics: off or no events recorded");
        return;
    }
    lines.push_back("Redacted router diagnostics: " + std::to_string(input.routerDebugEvents.size()) + " recent events");
    for (const auto& event : input.routerDebugEvents)
        lines.push_back("- " + event);
}

void appendActivity(std::vector<std::string>& lines, const Input& input) {
    lines.push_back("");
    lines.push_back("## Recent activity");
    // Takes entries from the front in the order given: of 25 the first 10 appear, of 3 all 3. The
    // minimum also keeps the loop inside a shorter list.
    const size_t shown = std::min(activityLines, input.recentActivity.size());
    for (size_t index = 0; index < shown; ++index)
        lines.push_back("- " + input.recentActivity[index]);
    if (shown == 0)
        lines.push_back("(none)");
}

} // namespace

std::string text(const Input& input, Dates::TimePoint now) {
    std::vector<std::string> lines{
        "Velmo diagnostics",
        "Generated: " + formatted(now),
        "App: " + input.appVersion + std::string(dot) + input.osVersion,
        "This report is redacted: it contains no secret values, config contents, or prompt/instruction text.",
    };
    appendSection(lines, "## MCP Servers", input.serverSummaries, serverLine);
    appendSection(lines, "## MCP Clients", input.clientSummaries, clientLine);
    appendSecurity(lines, input);
    appendRouting(lines, input);
    appendActivity(lines, input);
    std::string report;
    // Each line gets its own line break, so the report also ends with one.
    for (const auto& line : lines)
        report += line + "\n";
    return report;
}

} // namespace velmo::DiagnosticsReport
