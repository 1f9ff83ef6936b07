#pragma once

// toml++ as the Codex path uses it. Private to this folder: the public
// headers of the workspace never include toml++.

#include <nlohmann/json.hpp>
#include <toml++/toml.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::CodexTOML {

// The one parse of a Codex text; `what` names it in the CodexTOMLError
// thrown when toml++ refuses it.
toml::table parse(std::string_view text, std::string_view what);
std::optional<toml::table> parseIfValid(std::string_view text);

// The text toml++'s TOML formatter writes with `flags`, no final line feed.
std::string serialized(const toml::table& table, toml::format_flags flags);
// The table as the dictionary toml++'s JSON formatter describes (default
// flags), or none when that JSON does not read back.
std::optional<nlohmann::json> dictionary(const toml::table& table);

// The "mcp_servers" table, or null when it is missing or no table.
const toml::table* serversTable(const toml::table& document);
// The document without its top-level "mcp_servers" key.
toml::table withoutServers(const toml::table& document);
// The keys of "mcp_servers" whose values are tables: the servers a Codex
// reader finds.
std::set<std::string> serverNames(const toml::table& document);
// The first key of "mcp_servers", if any.
std::optional<std::string> firstServerName(const toml::table& document);

// The strings of an array that holds only strings; none for anything else.
std::optional<std::vector<std::string>> stringArray(const toml::node* node);

// Everything of a Codex text but its managed tables, with comments and
// layout when the line-wise removal keeps exactly the other settings, else
// those settings as toml++ writes them. `document` is the text parsed.
std::string preservedText(std::string_view text, const toml::table& document);

} // namespace velmo::CodexTOML
