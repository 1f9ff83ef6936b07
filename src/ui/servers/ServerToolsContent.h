#pragma once

#include "workspace/InventoryStates.h"
#include "workspace/MCPServer.h"
#include "workspace/MCPTool.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velmo::ServerToolsContent {

// The tab draws at most this many rows; the counts cover every tool.
constexpr std::size_t shownToolLimit = 40;

// "Tools" without tools, else "1 tool", "2 tools".
std::string groupTitle(std::size_t toolCount);

struct Counts {
    std::size_t enabled = 0;
    std::size_t disabled = 0;
};

Counts counts(const std::vector<MCPTool>& tools);

// How many rows are drawn, and the note under them when some are not.
std::size_t shownCount(std::size_t toolCount);
std::optional<std::string> limitNote(std::size_t toolCount);

// The sentence under the counts: tools from the cache until a check.
std::string explanation(bool hasBeenChecked);

enum class Tone { tertiary, warning, error };

struct EmptyState {
    std::string symbol;
    Tone tone;
    std::string title;
    std::string detail;
};

// Why a server shows no tools.
EmptyState emptyState(const MCPServer& server);

// The texts of one tool row, which follow the tool as the store shows it.
struct RowTexts {
    std::string accessibilityLabel; // "<name>, enabled"
    std::string switchLabel;        // "<name> availability"
    std::string switchValue;        // "Enabled" / "Disabled"
    std::string switchHint;
    std::string tooltip;            // what a click on the switch would do
};

RowTexts rowTexts(const MCPTool& tool);

} // namespace velmo::ServerToolsContent
