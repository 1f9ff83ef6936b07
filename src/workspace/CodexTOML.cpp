/*
 * Turns Codex configuration text into toml++ tables, reads the MCP servers out of them and writes
 * tables back as text. A caller parses first, with the throwing or the optional variant, and hands
 * the table to the queries. Both name queries go through serversTable, so a missing key and a
 * value of another type look the same to them.
 */
#include "workspace/CodexTOML.h"

#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/CodexTOMLError.h"
#include "platform/JSONDepth.h"

#include <sstream>

namespace velmo::CodexTOML {

namespace {

constexpr std::string_view serversKey = "mcp_servers";

} // namespace

toml::table parse(std::string_view text, std::string_view what)
{
    try {
        return toml::parse(text);
    } catch (const toml::parse_error& error) {
        throw CodexTOMLError(what, error.description(), error.source().begin.line, error.source().begin.column);
    }
}

std::optional<toml::table> parseIfValid(std::string_view text)
{
    try {
        return toml::parse(text);
    } catch (const toml::parse_error&) {
        return std::nullopt;
    }
}

std::string serialized(const toml::table& table, toml::format_flags flags)
{
    std::ostringstream text;
    text << toml::toml_formatter(table, flags);
    return std::move(text).str();
}

std::optional<nlohmann::json> dictionary(const toml::table& table)
{
    std::ostringstream text;
    // The table takes a detour through JSON text, so values that JSON lacks, such as dates, arrive
    // as strings.
    text << toml::json_formatter(table);
    auto value = JSONDepth::parseBoundedOrDiscarded(std::move(text).str());
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    return value;
}

const toml::table* serversTable(const toml::table& document)
{
    return document.get_as<toml::table>(serversKey);
}

toml::table withoutServers(const toml::table& document)
{
    // Copies the other settings only: the server tables may be most of a
    // large file.
    toml::table settings;
    for (const auto& [key, value] : document) {
        if (key.str() != serversKey)
            value.visit([&settings, &key](const auto& node) { settings.insert(key, node); });
    }
    return settings;
}

std::set<std::string> serverNames(const toml::table& document)
{
    std::set<std::string> names;
    if (const auto* servers = serversTable(document)) {
        for (const auto& [key, value] : *servers) {
            // An entry like mcp_servers.a = 1 defines no server and is skipped.
            if (value.is_table())
                names.emplace(key.str());
        }
    }
    return names;
}

std::optional<std::string> firstServerName(const toml::table& document)
{
    const auto* servers = serversTable(document);
    if (!servers || servers->empty())
        return std::nullopt;
    // toml++ keeps keys sorted, so this is the first in key order, not in file order.
    return std::string(servers->cbegin()->first.str());
}

std::optional<std::vector<std::string>> stringArray(const toml::node* node)
{
    const auto* array = node ? node->as_array() : nullptr;
    // toml++ calls no empty array homogeneous; an empty list of strings is one.
    if (!array || (!array->empty() && !array->is_homogeneous(toml::node_type::string)))
        return std::nullopt;
    std::vector<std::string> strings;
    strings.reserve(array->size());
    // The homogeneity check above guarantees that as_string() is not null here.
    for (const auto& element : *array)
        strings.push_back(**element.as_string());
    return strings;
}

std::string preservedText(std::string_view text, const toml::table& document)
{
    auto preserved = CanonicalWorkspaceService::removingMCPSections(text);
    const auto settings = withoutServers(document);
    const auto reparsed = parseIfValid(preserved);
    // Removing lines works without knowing the TOML structure, so its result counts only if it
    // parses back to the same settings; a rewrite from the table keeps the values but loses the
    // comments.
    if (!reparsed || *reparsed != settings)
        preserved = serialized(settings, toml::format_flags::none);
    return preserved;
}

} // namespace velmo::CodexTOML
