// What unwiring Codex writes back: the pre-takeover file's server tables,
// with everything the user did since the takeover (settings changed
// outside the managed tables, server tables added) and without the tables
// Velmo wrote.

#include "workspace/CanonicalWorkspaceService.h"

#include "platform/Text.h"
#include "workspace/CodexTOML.h"
#include "workspace/EjectMergeRule.h"

namespace velmo {

namespace {

std::set<std::string> keysOfServers(const toml::table& document)
{
    std::set<std::string> keys;
    if (const auto* servers = CodexTOML::serversTable(document)) {
        for (const auto& [key, value] : *servers)
            keys.emplace(key.str());
    }
    return keys;
}

// The server tables of the current file the user added since the takeover:
// not in the captured file, not a workspace server, not written by Velmo.
std::set<std::string> namesAddedByUser(const toml::table& current, const std::set<std::string>& capturedNames,
                                       const std::set<std::string>& managedNames)
{
    std::set<std::string> added;
    const auto* servers = CodexTOML::serversTable(current);
    if (!servers)
        return added;
    for (const auto& [key, value] : *servers) {
        const std::string name(key.str());
        const auto* table = value.as_table();
        if (capturedNames.contains(name) || !table)
            continue;
        const auto entry = CodexTOML::dictionary(*table);
        if (entry && EjectMerge::isAddedByUser(name, *entry, managedNames))
            added.insert(name);
    }
    return added;
}

std::string assembled(const std::vector<std::string_view>& parts)
{
    std::string text;
    for (const auto part : parts) {
        if (Text::trimmed(part).empty())
            continue;
        if (!text.empty())
            text += "\n\n";
        text += part;
    }
    return text + "\n";
}

// The file the merge proposes: the current settings, the captured server
// tables and the chunks of the tables the user added.
class MergedFile {
public:
    MergedFile(std::string preserved, std::vector<std::string> addedChunks, std::set<std::string> expectedNames)
        : preserved_(std::move(preserved)), addedChunks_(std::move(addedChunks)),
          expectedNames_(std::move(expectedNames))
    {
    }

    // The text with `managed` as the captured tables, when it parses and
    // lists exactly the captured and the added servers.
    std::optional<std::string> with(std::string_view managed) const
    {
        std::vector<std::string_view> parts{preserved_, managed};
        parts.insert(parts.end(), addedChunks_.begin(), addedChunks_.end());
        auto text = assembled(parts);
        const auto document = CodexTOML::parseIfValid(text);
        if (!document || keysOfServers(*document) != expectedNames_)
            return std::nullopt;
        return text;
    }

    // The last resort: the settings and the captured tables, without the
    // user's tables.
    std::string withoutAddedTables(std::string_view managed) const
    {
        return assembled({preserved_, managed});
    }

private:
    std::string preserved_;
    std::vector<std::string> addedChunks_;
    std::set<std::string> expectedNames_;
};

} // namespace

std::optional<std::string> CanonicalWorkspaceService::codexEjectMerge(const std::optional<std::string>& original,
                                                                      const std::string& current,
                                                                      const std::set<std::string>& managedNames) const
{
    // Bytes that are not UTF-8 are taken as they are: toml++ refuses them
    // like any text that does not parse, and the captured bytes go back
    // unchanged (the current ones are already kept as the before-eject
    // copy). Decoding them with replacement characters first would quietly
    // change the user's values.
    const auto capturedText = original.value_or(std::string());
    const auto currentDocument = CodexTOML::parseIfValid(current);
    const auto capturedDocument = CodexTOML::parseIfValid(capturedText);
    if (!currentDocument || !capturedDocument)
        return original;

    const auto capturedNames = keysOfServers(*capturedDocument);
    const auto added = namesAddedByUser(*currentDocument, capturedNames, managedNames);
    if (added.empty() && CodexTOML::withoutServers(*currentDocument) == CodexTOML::withoutServers(*capturedDocument))
        return original;

    std::vector<std::string> addedChunks;
    for (auto& chunk : mcpTableChunks(current)) {
        const auto alone = CodexTOML::parseIfValid(chunk);
        const auto server = alone ? CodexTOML::firstServerName(*alone) : std::nullopt;
        if (server && added.contains(*server))
            addedChunks.push_back(std::move(chunk));
    }
    auto expectedNames = capturedNames;
    expectedNames.insert(added.begin(), added.end());
    const MergedFile merged(CodexTOML::preservedText(current, *currentDocument), std::move(addedChunks),
                            std::move(expectedNames));

    if (auto withOwnComments = merged.with(extractingMCPSections(capturedText)))
        return withOwnComments;
    toml::table capturedServers;
    if (const auto* servers = capturedDocument->get("mcp_servers"))
        servers->visit([&capturedServers](const auto& node) { capturedServers.insert("mcp_servers", node); });
    const auto rewritten = CodexTOML::serialized(capturedServers, toml::format_flags::none);
    if (auto withRewrittenTables = merged.with(rewritten))
        return withRewrittenTables;
    return merged.withoutAddedTables(rewritten);
}

} // namespace velmo
