/*
 * Splits one typed line into a URL or a program with arguments, and copies the result into a
 * server definition.
 */
#include "store/ServerCommandLine.h"

#include "discovery/ShellCommandTokenizer.h"
#include "platform/Text.h"
#include "workspace/CanonicalMCPServer.h"

namespace velmo {

ServerCommandLine ServerCommandLine::split(std::string_view text)
{
    ServerCommandLine line;
    // Only the prefix test uses the lowered copy; the URL keeps its typed letter case.
    const auto lowered = Text::lowercased(text);
    line.isRemote = lowered.starts_with("http://") || lowered.starts_with("https://");
    if (line.isRemote) {
        line.url = std::string(text);
        return line;
    }
    auto tokens = ShellCommandTokenizer::tokenize(text);
    if (tokens.empty())
        return line;
    line.command = std::move(tokens.front());
    line.arguments.assign(std::make_move_iterator(tokens.begin() + 1), std::make_move_iterator(tokens.end()));
    return line;
}

std::string ServerCommandLine::derivedTransport() const
{
    return isRemote ? "http" : "stdio";
}

void ServerCommandLine::applyTo(CanonicalMCPServer& definition) const
{
    // All three are overwritten, so changing a program to a URL also clears the old command and
    // arguments.
    definition.command = command;
    definition.arguments = arguments;
    definition.url = url;
}

} // namespace velmo
