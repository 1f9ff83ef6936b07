/*
 * Resolves pasted text by trying it as an install command first and as a JSON snippet second, and
 * lets the input mode decide when neither yields a server.
 */
#include "discovery/ServerPasteResolution.h"

#include "discovery/InstallCommandParser.h"

namespace velmo {

const ServerPasteResolution ServerPasteResolution::none{};

std::string_view rawValue(ServerInputMode mode) {
    switch (mode) {
    case ServerInputMode::command: return "command";
    case ServerInputMode::json: return "json";
    }
    return "command";
}

ServerPasteResolution ServerPasteResolution::resolve(std::string_view text, ServerInputMode mode,
                                                     const ServerPasteResolution& previous) {
    if (auto command = InstallCommandParser::parse(text)) return {std::move(command), {}};
    std::vector<ParsedInstallCommand> servers = InstallCommandParser::parseJSON(text);
    if (servers.empty()) {
        // Typing an ordinary command line after adopting a pasted one keeps the adopted one.
        return mode == ServerInputMode::json ? none : previous;
    }
    ServerPasteResolution resolution{servers.front(), {}};
    // Starts at 1 because the first server is the one adopted. Unnamed servers are left out, so
    // the list can be shorter than the rest of the snippet.
    for (size_t i = 1; i < servers.size(); ++i) {
        if (!servers[i].name.empty()) resolution.additionalServers.push_back(servers[i].name);
    }
    return resolution;
}

} // namespace velmo
