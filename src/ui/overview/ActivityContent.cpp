/*
 * Words the activity page from plain values and keeps no state. The feed decides the noun and the
 * scope label, while a symbol's name decides an event's type. The functions returning
 * `std::string_view` return string literals, so their results outlive the arguments.
 */
#include "ui/overview/ActivityContent.h"

#include "platform/Text.h"

#include <utility>

namespace velmo::ActivityContent {

std::string feedCountText(WorkspaceActivityFeed feed, std::size_t count) {
    const auto [singular, plural] = [feed]() -> std::pair<const char*, const char*> {
        switch (feed) {
        case WorkspaceActivityFeed::issues:
            return {"issue", "issues"};
        case WorkspaceActivityFeed::configuration:
            return {"event", "events"};
        case WorkspaceActivityFeed::routedCalls:
            return {"call", "calls"};
        }
        // Reached only by a value outside the enumerators, so the text still has a noun.
        return {"item", "items"};
    }();
    return Text::counted(count, singular, plural);
}

std::string_view scopeLabel(WorkspaceActivityFeed feed) {
    return feed == WorkspaceActivityFeed::issues ? "Current local state" : "Local history only";
}

std::string_view routedEmptyBody(bool hasRouterEntry) {
    return hasRouterEntry
               ? "Calls made through the router appear here. Arguments and results are never recorded."
               : "Enable Routed Mode in Settings, sync your clients, and tool calls made through the router appear "
                 "here.";
}

std::string_view activityType(std::string_view symbol) {
    // The order decides when a name contains both words: the key wins. "key.fill" gives "Security"
    // and "arrow.triangle.merge" gives "Discovery".
    if (symbol.find("key") != std::string_view::npos) return "Security";
    if (symbol.find("arrow") != std::string_view::npos) return "Discovery";
    return "Sync";
}

std::string routedCallTitle(const std::optional<std::string>& server, const std::optional<std::string>& tool,
                            std::string_view action) {
    if (server && tool) return *server + " \u00B7 " + *tool;
    return std::string(action);
}

std::string routedCallSubtitle(std::string_view client, std::int64_t durationMilliseconds) {
    return std::string(client) + " \u00B7 " + std::to_string(durationMilliseconds) + " ms \u00B7 arguments not recorded";
}

} // namespace velmo::ActivityContent
