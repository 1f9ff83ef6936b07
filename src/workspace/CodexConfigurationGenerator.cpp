// Writing the managed tables of Codex's config.toml from canonical servers.
// No keyring value is ever written: a server that needs a secret or a
// sign-in becomes the worker started as its launcher.

#include "workspace/CanonicalWorkspaceService.h"

#include "workspace/CodexTOML.h"
#include "workspace/PlainTextCredentials.h"
#include "workspace/RouterEntry.h"

#include <map>
#include <mutex>
#include <set>

namespace velmo {

namespace {

std::string quotedList(const std::vector<std::string>& values)
{
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += CanonicalWorkspaceService::quoted(values[i]);
    }
    return text + "]";
}

std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    return text;
}

// The tables with options as toml++ wrote them in the last generation, by
// what went into them: the client pages preview again and again while the
// servers stay the same, and each of those tables otherwise costs a parse
// and a format. Each generation keeps only the tables it wrote.
class OptionTables {
public:
    static std::string key(const std::string& text, const CanonicalMCPServer& server)
    {
        std::string key;
        const auto add = [&key](std::string_view part) {
            key += std::to_string(part.size());
            key += ':';
            key += part;
        };
        add(text);
        add(server.name);
        add(server.codexOptions);
        for (const auto& [name, value] : server.headers) {
            add(name);
            add(value);
        }
        key += '|';
        for (const auto& tool : server.disabledTools)
            add(tool);
        return key;
    }

    static std::optional<std::string> find(const std::string& key)
    {
        const std::lock_guard lock(mutex());
        const auto found = kept().find(key);
        if (found == kept().end())
            return std::nullopt;
        return found->second;
    }

    static void replace(std::map<std::string, std::string> written)
    {
        const std::lock_guard lock(mutex());
        kept() = std::move(written);
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex instance;
        return instance;
    }
    static std::map<std::string, std::string>& kept()
    {
        static std::map<std::string, std::string> instance;
        return instance;
    }
};

// Writes the tables of one generation. The worker path, the resolver and
// the PATH given to direct commands are taken once, so every table of one
// preview agrees on them.
class CodexTableWriter {
public:
    explicit CodexTableWriter(const EntryCommands& commands)
        : launcherPath_(commands.launcherExecutablePath), resolver_(commands.resolver)
    {
    }

    std::string table(const CanonicalMCPServer& server)
    {
        const auto key = CanonicalWorkspaceService::quoted(server.name);
        std::vector<std::string> lines{"[mcp_servers." + key + "]"};
        const auto pathValue = appendConnection(server, lines);
        lines.push_back(std::string("enabled = ") + (server.enabled ? "true" : "false"));
        auto environment = PlainTextCredentials::settingsOf(server);
        if (pathValue)
            environment.try_emplace("PATH", *pathValue);
        if (!environment.empty()) {
            lines.emplace_back();
            lines.push_back("[mcp_servers." + key + ".env]");
            for (const auto& [name, value] : environment)
                lines.push_back(CanonicalWorkspaceService::quoted(name) + " = " + CanonicalWorkspaceService::quoted(value));
        }
        auto text = joinedLines(lines);
        if (server.codexOptions.empty() && server.headers.empty() && server.disabledTools.empty())
            return text;
        auto memoKey = OptionTables::key(text, server);
        auto written = OptionTables::find(memoKey);
        if (!written)
            written = withOptions(std::move(text), server);
        return optionTables_.insert_or_assign(std::move(memoKey), std::move(*written)).first->second;
    }

    // Hands the tables with options of this generation to the next one.
    void keepOptionTables() { OptionTables::replace(std::move(optionTables_)); }

private:
    // The lines that say how the server is reached; returns the PATH of a
    // direct command.
    std::optional<std::string> appendConnection(const CanonicalMCPServer& server, std::vector<std::string>& lines)
    {
        const bool isRemote = server.transport == "streamable-http" || !server.url.empty();
        const bool hasSecrets = PlainTextCredentials::startsWithSecrets(server);
        if (isRemote && !hasSecrets && !server.usesOAuth) {
            lines.push_back("url = " + CanonicalWorkspaceService::quoted(server.url));
            if (server.bearerTokenEnvironmentVariable && !server.bearerTokenEnvironmentVariable->empty())
                lines.push_back("bearer_token_env_var = " +
                                CanonicalWorkspaceService::quoted(*server.bearerTokenEnvironmentVariable));
            return std::nullopt;
        }
        if (isRemote || hasSecrets) {
            appendCommand(launcherCommand(server), {"--launch-mcp", server.id.text()}, lines);
            if (!isRemote)
                appendLocalSettings(server, lines);
            return std::nullopt;
        }
        auto command = isRouterEntry(server.arguments) ? launcherCommand(server) : server.command;
        auto arguments = server.arguments;
        auto resolved = resolvedCommand(command, arguments);
        if (!resolved.failure) {
            command = std::move(resolved.executable);
            arguments = std::move(resolved.arguments);
        }
        appendCommand(command, arguments, lines);
        appendLocalSettings(server, lines);
        return childPATH();
    }

    static void appendCommand(const std::string& command, const std::vector<std::string>& arguments,
                              std::vector<std::string>& lines)
    {
        lines.push_back("command = " + CanonicalWorkspaceService::quoted(command));
        if (!arguments.empty())
            lines.push_back("args = " + quotedList(arguments));
    }

    static void appendLocalSettings(const CanonicalMCPServer& server, std::vector<std::string>& lines)
    {
        if (!server.workingDirectory.empty())
            lines.push_back("cwd = " + CanonicalWorkspaceService::quoted(server.workingDirectory));
        if (!server.forwardedEnvironmentVariables.empty()) {
            const std::set<std::string> variables(server.forwardedEnvironmentVariables.begin(),
                                                  server.forwardedEnvironmentVariables.end());
            lines.push_back("env_vars = " + quotedList({variables.begin(), variables.end()}));
        }
    }

    // Most tables of a preview start the same few commands (npx, uvx,
    // node), and finding one searches every folder of the PATH: each
    // distinct command is looked up once per preview.
    ResolvedCommand resolvedCommand(const std::string& command, const std::vector<std::string>& arguments)
    {
        if (RuntimeResolver::readsArguments(command))
            return resolver_.resolve(command, arguments);
        auto [known, isNew] = resolvedCommands_.try_emplace(command);
        if (isNew)
            known->second = resolver_.resolve(command, {});
        ResolvedCommand resolved = known->second;
        resolved.arguments.insert(resolved.arguments.end(), arguments.begin(), arguments.end());
        return resolved;
    }

    std::string launcherCommand(const CanonicalMCPServer& server) const
    {
        return launcherPath_.value_or(server.command);
    }

    const std::string& childPATH()
    {
        if (!childPATH_)
            childPATH_ = resolver_.childPATH();
        return *childPATH_;
    }

    // Codex options, headers and disabled tools go in through toml++, which
    // then writes the whole table; the generated keys always win.
    static std::string withOptions(std::string text, const CanonicalMCPServer& server)
    {
        auto document = CodexTOML::parseIfValid(text);
        auto* servers = document ? document->get_as<toml::table>("mcp_servers") : nullptr;
        auto* table = servers ? servers->get_as<toml::table>(server.name) : nullptr;
        if (!table)
            return text;
        if (const auto options = CodexTOML::parseIfValid(server.codexOptions)) {
            for (const auto& [key, value] : *options)
                value.visit([table, &key](const auto& node) { table->insert(key, node); });
        }
        if (!server.headers.empty()) {
            toml::table headers;
            for (const auto& [name, value] : server.headers)
                headers.insert(name, value);
            table->insert_or_assign("http_headers", std::move(headers));
        }
        if (!server.disabledTools.empty()) {
            toml::array tools;
            for (const auto& tool : server.disabledTools)
                tools.push_back(tool);
            table->insert_or_assign("disabled_tools", std::move(tools));
        }
        return CodexTOML::serialized(*document, toml::format_flags::none);
    }

    std::optional<std::string> launcherPath_;
    RuntimeResolver resolver_;
    std::map<std::string, ResolvedCommand> resolvedCommands_;
    std::optional<std::string> childPATH_;
    std::map<std::string, std::string> optionTables_;
};

} // namespace

std::string CanonicalWorkspaceService::generateCodexMCPConfiguration(const ServerList& servers,
                                                                 const EntryCommands& commands) const
{
    CodexTableWriter writer(commands);
    std::string text;
    for (std::size_t i = 0; i < servers.size(); ++i) {
        if (i > 0)
            text += "\n\n";
        text += writer.table(servers[i]);
    }
    writer.keepOptionTables();
    return text;
}

} // namespace velmo
