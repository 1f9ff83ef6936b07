#pragma once

#include <map>
#include <string>
#include <vector>

namespace velmo {

// One server described by a pasted install command or JSON snippet.
// Exactly one of `command` and `url` is set.
struct ParsedInstallCommand {
    std::string name;
    std::string transport;  // "stdio", "http" or "sse"
    std::string command;
    std::vector<std::string> arguments;
    std::string url;
    std::map<std::string, std::string> environment;
    std::map<std::string, std::string> headers;
    std::string workingDirectory;
    std::string agent;  // the client tool the pasted command runs; empty for snippets

    // The URL, or the command line as one editable text.
    std::string commandOrURL() const;
    // Environment and header names whose values look like literal
    // credentials, in code-point order (a name in both maps twice).
    std::vector<std::string> inlineCredentialNames() const;

    bool operator==(const ParsedInstallCommand&) const = default;
};

} // namespace velmo
