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

void appendQuotedList(std::string& text, const std::vector<std::string>& values)
{
    text += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ", ";
        CanonicalWorkspaceService::appendQuoted(text, values[i]);
    }
    text += ']';
}

// `key = "value"` and its line feed.
void appendQuotedSetting(std::string& text, std::string_view key, std::string_view value)
{
    text += key;
    text += " = ";
    CanonicalWorkspaceService::appendQuoted(text, value);
    text += '\n';
}

bool hasOptions(const CanonicalMCPServer& server)
{
    return !server.codexOptions.empty() || !server.headers.empty() || !server.disabledTools.empty();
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

    // The server's table added to `text`, with no final line feed.
    void appendTable(const CanonicalMCPServer& server, std::string& text)
    {
        if (!hasOptions(server)) {
            appendPlainTable(server, text);
            return;
        }
        std::string plain;
        appendPlainTable(server, plain);
        auto memoKey = OptionTables::key(plain, server);
        auto written = OptionTables::find(memoKey);
        if (!written)
            written = withOptions(std::move(plain), server);
        text += optionTables_.insert_or_assign(std::move(memoKey), std::move(*written)).first->second;
    }

    // Hands the tables with options of this generation to the next one.
    void keepOptionTables() { OptionTables::replace(std::move(optionTables_)); }

private:
    // The generated keys of the table, without the options.
    void appendPlainTable(const CanonicalMCPServer& server, std::string& text)
    {
        const auto key = CanonicalWorkspaceService::quoted(server.name);
        text += "[mcp_servers.";
        text += key;
        text += "]\n";
        const auto* pathValue = appendConnection(server, text);
        text += server.enabled ? "enabled = true" : "enabled = false";
        auto environment = PlainTextCredentials::settingsOf(server);
        if (pathValue)
            environment.try_emplace("PATH", *pathValue);
        if (environment.empty())
            return;
        text += "\n\n[mcp_servers.";
        text += key;
        text += ".env]";
        for (const auto& [name, value] : environment) {
            text += '\n';
            CanonicalWorkspaceService::appendQuoted(text, name);
            text += " = ";
            CanonicalWorkspaceService::appendQuoted(text, value);
        }
    }

    // The lines that say how the server is reached; returns the PATH of a
    // direct command.
    const std::string* appendConnection(const CanonicalMCPServer& server, std::string& text)
    {
        const bool isRemote = server.transport == "streamable-http" || !server.url.empty();
        const bool hasSecrets = PlainTextCredentials::startsWithSecrets(server);
        if (isRemote && !hasSecrets && !server.usesOAuth) {
            appendQuotedSetting(text, "url", server.url);
            if (server.bearerTokenEnvironmentVariable && !server.bearerTokenEnvironmentVariable->empty())
                appendQuotedSetting(text, "bearer_token_env_var", *server.bearerTokenEnvironmentVariable);
            return nullptr;
        }
        if (isRemote || hasSecrets) {
            appendCommand(launcherCommand(server), {"--launch-mcp", server.id.text()}, text);
            if (!isRemote)
                appendLocalSettings(server, text);
            return nullptr;
        }
        auto command = isRouterEntry(server.arguments) ? launcherCommand(server) : server.command;
        auto resolved = resolvedCommand(command, server.arguments);
        if (resolved.failure)
            appendCommand(command, server.arguments, text);
        else
            appendCommand(resolved.executable, resolved.arguments, text);
        appendLocalSettings(server, text);
        return &childPATH();
    }

    static void appendCommand(const std::string& command, const std::vector<std::string>& arguments, std::string& text)
    {
        appendQuotedSetting(text, "command", command);
        if (arguments.empty())
            return;
        text += "args = ";
        appendQuotedList(text, arguments);
        text += '\n';
    }

    static void appendLocalSettings(const CanonicalMCPServer& server, std::string& text)
    {
        if (!server.workingDirectory.empty())
            appendQuotedSetting(text, "cwd", server.workingDirectory);
        if (!server.forwardedEnvironmentVariables.empty()) {
            const std::set<std::string> variables(server.forwardedEnvironmentVariables.begin(),
                                                  server.forwardedEnvironmentVariables.end());
            text += "env_vars = ";
            appendQuotedList(text, {variables.begin(), variables.end()});
            text += '\n';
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
        writer.appendTable(servers[i], text);
    }
    writer.keepOptionTables();
    return text;
}

} // namespace velmo
