// Reading the server tables of a Codex config.toml. Each table is handed
// to the entry parser the JSON clients use, so credentials are lifted out
// the same way, then the keys only Codex has are read on top.

#include "workspace/CodexConfigurationReader.h"

#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/CodexTOML.h"
#include "workspace/CredentialNames.h"
#include "workspace/MCPJSONServerCodec.h"

#include <algorithm>
#include <map>
#include <set>

namespace velmo {

namespace {

// The keys read into fields of the definition; every other key of a server
// table is kept as the server's Codex options.
constexpr std::string_view readKeys[] = {"command", "args",         "url",
                                         "cwd",     "enabled",      "disabled",
                                         "env",     "http_headers", "bearer_token_env_var",
                                         "disabled_tools"};

// The entry object the entry parser reads. Codex names the headers of a
// remote server "http_headers"; a key "headers" means something else to
// Codex and stays among the options.
std::optional<nlohmann::json> entryObject(const toml::table& table)
{
    auto entry = CodexTOML::dictionary(table);
    if (!entry)
        return std::nullopt;
    if (const auto headers = entry->find("http_headers"); headers != entry->end())
        (*entry)["headers"] = *headers;
    else
        entry->erase("headers");
    return entry;
}

std::string codexOptions(const toml::table& table, bool forwardsVariables)
{
    auto options = table;
    for (const auto key : readKeys)
        options.erase(key);
    if (forwardsVariables)
        options.erase("env_vars");
    return CodexTOML::serialized(options, toml::toml_formatter::default_flags);
}

void readCodexKeys(CanonicalMCPServer& server, const toml::table& table)
{
    server.transport = server.url.empty() ? "stdio" : "streamable-http";

    const auto forwarded = CodexTOML::stringArray(table.get("env_vars"));
    server.forwardedEnvironmentVariables = forwarded.value_or(std::vector<std::string>{});

    std::set<std::string> references(server.secretReferences.begin(), server.secretReferences.end());
    for (const auto& variable : server.forwardedEnvironmentVariables) {
        if (CredentialNames::isSensitiveName(variable))
            references.insert(variable);
    }
    if (const auto* bearer = table.get_as<std::string>("bearer_token_env_var"); bearer && !bearer->get().empty()) {
        server.bearerTokenEnvironmentVariable = bearer->get();
        references.insert(bearer->get());
    }
    server.secretReferences.assign(references.begin(), references.end());

    server.disabledTools = CodexTOML::stringArray(table.get("disabled_tools")).value_or(std::vector<std::string>{});
    server.codexOptions = codexOptions(table, forwarded.has_value());
}

} // namespace

ParsedCodexConfiguration CanonicalWorkspaceService::parseCodexServers(std::string_view text,
                                                                      const ExistingSecretLookup& existingSecret)
{
    const auto document = CodexTOML::parseIfValid(text);
    return document ? CodexConfigurationReader::serverTables(*document, existingSecret) : ParsedCodexConfiguration{};
}

ParsedCodexConfiguration CodexConfigurationReader::serverTables(const toml::table& document,
                                                                const MCPJSONServerCodec::ExistingSecretLookup& existingSecret)
{
    const auto* serverTables = CodexTOML::serversTable(document);
    if (!serverTables)
        return {};

    // All tables go to the entry parser at once, so that two credentials of
    // one file never share a keyring name.
    auto entries = nlohmann::json::object();
    std::map<std::string, const toml::table*, std::less<>> tablesByName;
    for (const auto& [key, value] : *serverTables) {
        const auto* table = value.as_table();
        if (!table)
            continue;
        auto entry = entryObject(*table);
        if (!entry)
            continue;
        const std::string name(key.str());
        entries[name] = std::move(*entry);
        tablesByName.emplace(name, table);
    }

    auto parsed = MCPJSONServerCodec::parse(
        entries,
        MCPJSONServerCodec::EntryDialect::shared(std::string(CanonicalWorkspaceService::codexClientName), "url"),
        existingSecret);
    ParsedCodexConfiguration configuration;
    for (auto& server : parsed.servers) {
        const auto table = tablesByName.find(server.name);
        if (table == tablesByName.end())
            continue;
        readCodexKeys(server, *table->second);
        configuration.servers.push_back(std::move(server));
    }
    CanonicalWorkspaceService::sortByName(configuration.servers);
    configuration.secrets = std::move(parsed.secrets);
    return configuration;
}

} // namespace velmo
