#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmo {

struct CanonicalMCPServer;

// The one command text of the add and edit sheets as a definition's launch
// fields: a remote server's address, or a program and its arguments.
struct ServerCommandLine {
    bool isRemote = false;
    std::string command;
    std::vector<std::string> arguments;
    std::string url;

    // Remote when the text begins with "http://" or "https://" in any letter
    // case: the whole text is the URL. Otherwise the text's shell-like
    // tokens: the first is the command, the others its arguments.
    static ServerCommandLine split(std::string_view text);

    // "http" for a remote text, "stdio" for a program.
    std::string derivedTransport() const;

    // Sets the definition's command, arguments and URL (not its transport).
    void applyTo(CanonicalMCPServer& definition) const;
};

} // namespace velmo
