#include "store/RouterEntry.h"

#include "workspace/CanonicalMCPServer.h"
#include "workspace/MCPServer.h"

#include <algorithm>
#include <string_view>

namespace velmo {
namespace {

constexpr std::string_view routerArgument = "--router";

} // namespace

bool isRouterEntry(const std::vector<std::string>& arguments)
{
    return std::find(arguments.begin(), arguments.end(), routerArgument) != arguments.end();
}

bool isRouterEntry(const CanonicalMCPServer& server)
{
    return isRouterEntry(server.arguments);
}

bool isRouterEntry(const MCPServer& row)
{
    std::vector<std::string> words;
    for (std::size_t start = 0; start <= row.command.size();) {
        const std::size_t end = std::min(row.command.find(' ', start), row.command.size());
        words.emplace_back(row.command.substr(start, end - start));
        start = end + 1;
    }
    if (!words.empty())
        words.erase(words.begin()); // the command itself
    return isRouterEntry(words);
}

} // namespace velmo
