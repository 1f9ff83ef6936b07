#include "workspace/MCPServer.h"

namespace velmo {

std::string MCPServer::displayCommand(const std::string& command, const std::vector<std::string>& arguments,
                                      const std::optional<std::string>& url)
{
    if (command.empty())
        return url.value_or("");
    std::string shown = command;
    for (const auto& argument : arguments)
        shown += " " + argument;
    return shown;
}

} // namespace velmo
