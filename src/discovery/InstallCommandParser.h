#pragma once

#include "discovery/ParsedInstallCommand.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Reads what server documentation tells people to paste: a client's
// "<tool> mcp add ..." line, a "--add-mcp '<json>'" line, or a JSON snippet of
// server entries. Unrecognised text gives no result; it never fails.
namespace InstallCommandParser {

inline const std::set<std::string> ignoredLeadingTokens{"$", ">", "sudo"};
inline const std::set<std::string> discardedValueFlags{"-s", "--scope"};

struct CommandShape {
    std::string agent;
    std::string verb;
    std::vector<std::string> tokens;  // after the verb
};

std::optional<ParsedInstallCommand> parse(std::string_view text);
std::vector<ParsedInstallCommand> parseJSON(std::string_view text);
std::optional<CommandShape> verbAndTokens(std::string_view text);

// The steps, exposed for their callers and tests.
std::optional<ParsedInstallCommand> parseAddMCPFlag(std::string_view text);
std::optional<ParsedInstallCommand> parseAdd(const std::vector<std::string>& tokens);
std::optional<ParsedInstallCommand> parseAddJSON(const std::vector<std::string>& tokens);
std::optional<ParsedInstallCommand> server(const std::string& named, const nlohmann::json& from);
std::vector<std::string> expandingInlineFlagValues(const std::vector<std::string>& tokens);

} // namespace InstallCommandParser
} // namespace velmo
