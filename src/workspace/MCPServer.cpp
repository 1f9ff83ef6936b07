/*
 * Turns a server's stored fields into text for people to read: a one-line command and a sentence
 * on what the server is for. Both methods only build strings and change nothing. Neither the
 * command line nor the sentence is meant to be parsed again.
 */
#include "workspace/MCPServer.h"

#include "platform/Text.h"

namespace velmo {

std::string MCPServer::displayCommand(const std::string& command, const std::vector<std::string>& arguments,
                                      const std::optional<std::string>& url)
{
    if (command.empty())
        return url.value_or("");
    std::string shown = command;
    // Arguments are joined without quotes, so one argument "a b" looks the same as two.
    for (const auto& argument : arguments)
        shown += " " + argument;
    return shown;
}

std::string MCPServer::purposeDescription() const {
    struct Family { std::vector<std::string_view> markers; std::string_view description; };
    static const Family families[] = {
        {{"openaideveloperdocs", "openai-developer-docs"}, "Search and reference OpenAI developer documentation"},
        {{"github"}, "Work with GitHub repositories, issues, and pull requests"},
        {{"node_repl", "node-repl"}, "Run Node.js code in a short-lived REPL"},
        {{"computer-use", "computer_use"}, "Control a computer and automate interface tasks"},
        {{"stitch"}, "Use Stitch tools from your connected AI apps"},
        {{"supabase"}, "Work with Supabase projects and databases"},
    };
    const std::string lower = Text::lowercased(name);
    // The first matching family wins, so "github-supabase" gets the GitHub sentence. Markers must
    // be lower case, because they are searched for in the lowercased name.
    for (const auto& family : families) {
        for (auto marker : family.markers) {
            if (lower.find(marker) != std::string::npos) return std::string(family.description);
        }
    }
    // These two are the summaries the system itself writes for local and imported servers.
    if (!summary.empty() && summary != "Local definition" && summary.rfind("Imported from ", 0) != 0) return summary;
    return "Use " + name + " tools from your connected AI apps";
}

} // namespace velmo
