/*
 * Turns an inventory row into a workspace definition by reading its one command text in two ways:
 * as the URL of a remote server, or as a program with arguments.
 */
#include "store/CanonicalDefinition.h"

#include <string>
#include <vector>

namespace velmo {
namespace {

std::vector<std::string> splitAtSpaces(const std::string& text)
{
    std::vector<std::string> tokens;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t space = text.find(' ', start);
        const std::size_t end = space == std::string::npos ? text.size() : space;
        if (end > start)
            tokens.push_back(text.substr(start, end - start));
        if (space == std::string::npos)
            break;
        // With a trailing space, start now equals the size; the next pass finds no space, adds no
        // token and ends the loop.
        start = space + 1;
    }
    return tokens;
}

} // namespace

CanonicalMCPServer canonicalDefinition(const MCPServer& row, Dates::TimePoint now)
{
    // A row with another transport but an empty command has no address to keep, so it becomes a
    // stdio definition.
    const bool isRemote = row.transport != "stdio" && !row.command.empty();
    const std::vector<std::string> tokens = splitAtSpaces(row.command);

    CanonicalMCPServer server;
    server.id = row.id();
    server.name = row.name;
    server.transport = isRemote ? row.transport : "stdio";
    // A command of nothing but spaces gives no tokens and is kept as it stands.
    if (!isRemote)
        server.command = tokens.empty() ? row.command : tokens.front();
    if (!tokens.empty())
        server.arguments.assign(tokens.begin() + 1, tokens.end());
    server.url = isRemote ? row.command : std::string();
    // "Inherited" stands for no folder of its own, which the definition stores as an empty string.
    server.workingDirectory = row.workingDirectory == "Inherited" ? std::string() : row.workingDirectory;
    server.enabled = row.isActive;
    server.secretReferences = row.secretNames;
    server.sourceClients = row.sourceClients;
    server.importedAt = Dates::wholeSeconds(now);
    return server;
}

} // namespace velmo
