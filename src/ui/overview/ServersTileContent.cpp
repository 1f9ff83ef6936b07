/*
 * Turns the list of servers into the bars of a small chart and the texts around it. bars() comes
 * first: it sorts each server into a kind and limits the list, and the other functions work on its
 * result, so the healthy count and the footnote cover only the bars that are kept. barHeight()
 * needs the whole list beside the bar, because a height is relative to the slowest start-up in it.
 */
#include "ui/overview/ServersTileContent.h"

#include <algorithm>

namespace velmo::ServersTileContent {
namespace {

BarKind activeKind(const MCPServer& server) {
    switch (server.health) {
    case HealthState::warning:
    case HealthState::offline:
        return BarKind::failing;
    case HealthState::unchecked:
        return BarKind::unchecked;
    case HealthState::healthy:
        // Slow needs a measured time: a healthy server without one stays healthy, and one at
        // exactly 1500 ms is slow.
        return server.startupMilliseconds && *server.startupMilliseconds >= slowStartupMilliseconds ? BarKind::slow
                                                                                                     : BarKind::healthy;
    }
    return BarKind::unchecked;
}

// "a, b slow": the names of the first two bars of the kind; empty for none.
std::string namedPart(const std::vector<Bar>& bars, BarKind kind, const char* word) {
    std::string names;
    std::size_t named = 0;
    for (const Bar& bar : bars) {
        if (bar.kind != kind || named == 2) continue;
        // The counter rises as the separator is chosen: nothing before the first name, a comma
        // before the second.
        names += (named++ == 0 ? "" : ", ") + bar.name;
    }
    return names.empty() ? names : names + " " + word;
}

} // namespace

std::vector<Bar> bars(const std::vector<MCPServer>& visibleServers) {
    std::vector<Bar> result;
    for (const MCPServer& server : visibleServers)
        if (server.isActive) result.push_back({server.id(), server.name, activeKind(server), server.startupMilliseconds});
    // A second pass puts the inactive servers last. Their bars carry no time, so a disabled server
    // does not affect the scale in barHeight().
    for (const MCPServer& server : visibleServers)
        if (!server.isActive) result.push_back({server.id(), server.name, BarKind::off, std::nullopt});
    // Cutting after both passes lets inactive servers drop out first: 12 active and 5 inactive
    // ones leave 2 of the inactive.
    if (result.size() > barLimit) result.erase(result.begin() + barLimit, result.end());
    return result;
}

std::size_t healthyCount(const std::vector<Bar>& bars) {
    return static_cast<std::size_t>(
        std::count_if(bars.begin(), bars.end(), [](const Bar& bar) { return bar.kind == BarKind::healthy; }));
}

double barHeight(const Bar& bar, const std::vector<Bar>& bars) {
    if (bar.kind == BarKind::off) return 10;
    if (bar.kind == BarKind::unchecked) return 16;
    if (!bar.startup) return 22;
    std::int64_t slowest = 0;
    bool anyTime = false;
    for (const Bar& other : bars) {
        // Bars of any kind with a time set the scale, a failing one included.
        if (!other.startup) continue;
        slowest = anyTime ? std::max(slowest, *other.startup) : *other.startup;
        anyTime = true;
    }
    // Times of zero or less give no scale, and zero could not be divided by.
    if (slowest <= 0) return 22;
    // The slowest bar gets 40: with a slowest time of 2000 ms, a bar of 500 ms gets 18 + 22 * 0.25
    // = 23.5.
    return 18 + 22 * static_cast<double>(*bar.startup) / static_cast<double>(slowest);
}

std::string barHelp(const Bar& bar) {
    const std::string startup = bar.startup ? std::to_string(*bar.startup) : std::string();
    switch (bar.kind) {
    case BarKind::healthy:
        return bar.name + " \u00B7 healthy" + (bar.startup ? " \u00B7 " + startup + " ms startup" : "");
    case BarKind::slow:
        return bar.name + " \u00B7 slow startup" + (bar.startup ? " \u00B7 " + startup + " ms" : "");
    case BarKind::failing:
        return bar.name + " \u00B7 failing its health check";
    case BarKind::unchecked:
        return bar.name + " \u00B7 not checked yet";
    case BarKind::off:
        return bar.name + " \u00B7 disabled";
    }
    return bar.name;
}

std::string footnote(const std::vector<Bar>& bars) {
    const auto unchecked = static_cast<std::size_t>(
        std::count_if(bars.begin(), bars.end(), [](const Bar& bar) { return bar.kind == BarKind::unchecked; }));
    // A part with nothing to tell is empty and is skipped below, so no separator is left without a
    // neighbour. Unchecked servers are counted, while the other kinds name at most two.
    const std::string parts[] = {
        namedPart(bars, BarKind::slow, "slow"),
        namedPart(bars, BarKind::failing, "failing"),
        unchecked > 0 ? std::to_string(unchecked) + " unchecked" : std::string(),
        namedPart(bars, BarKind::off, "off"),
    };
    std::string note;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        note += (note.empty() ? "" : " \u00B7 ") + part;
    }
    return note;
}

} // namespace velmo::ServersTileContent
