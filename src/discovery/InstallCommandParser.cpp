/*
 * Turns a pasted install command or JSON configuration into server descriptions. For a command,
 * parse first looks for an --add-mcp flag with a JSON object, then for the form "agent mcp verb",
 * whose remaining tokens go to parseAdd or parseAddJSON. For pure JSON, parseJSON finds the object
 * that holds the servers and passes each entry to server. Both ways end in a remote server when
 * there is an address and in a stdio server when there is a command; input with neither yields
 * nothing.
 */
#include "discovery/InstallCommandParser.h"

#include "discovery/ShellCommandTokenizer.h"
#include "platform/JSONDepth.h"
#include "platform/Text.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace velmo::InstallCommandParser {
namespace {
using nlohmann::json;

// Malformed JSON and JSON that is not an object, such as an array, both give no value, so callers
// can look up members without checking the type again.
std::optional<json> parseObject(std::string_view text) {
    json value = JSONDepth::parseBoundedOrDiscarded(text);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

// The last non-empty "/" piece of a path-like token.
std::string toolName(const std::string& token) {
    std::string last;
    size_t start = 0;
    // An empty piece never replaces the last one found, so "/usr/bin/tool/" gives "tool". A token
    // with slashes only, such as "/", is returned as it is.
    while (start <= token.size()) {
        size_t end = token.find('/', start);
        if (end == std::string::npos) end = token.size();
        if (end > start) last = token.substr(start, end - start);
        start = end + 1;
    }
    return last.empty() ? token : last;
}

std::map<std::string, std::string> stringMap(const json& object, const char* member) {
    std::map<std::string, std::string> out;
    auto found = object.find(member);
    if (found == object.end() || !found->is_object()) return out;
    for (const auto& [key, value] : found->items()) {
        // One value that is not a string empties the whole map: {"A": "1", "B": 2} gives nothing,
        // not A alone.
        if (!value.is_string()) return {};
        out[key] = value.get<std::string>();
    }
    return out;
}

std::vector<std::string> stringArray(const json& object, const char* member) {
    std::vector<std::string> out;
    auto found = object.find(member);
    if (found == object.end() || !found->is_array()) return out;
    for (const auto& value : *found) {
        // All or nothing here too, since dropping one element would shift the arguments after it:
        // ["-p", 80] gives an empty list.
        if (!value.is_string()) return {};
        out.push_back(value.get<std::string>());
    }
    return out;
}

std::optional<std::string> stringMember(const json& object, const char* member) {
    auto found = object.find(member);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// A missing member and one that is not a string both come back as an empty string, so callers must
// test for empty.
std::string nonEmptyString(const json& object, const char* member) {
    return stringMember(object, member).value_or("");
}

bool startsWithWebScheme(const std::string& text) {
    // Eight characters are as long as the longer scheme, so there is no need to lowercase the
    // rest; a shorter text is simply taken whole.
    std::string lower = Text::lowercased(text.substr(0, 8));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

std::string trimSpacesAndTabs(const std::string& text) { return std::string(Text::trimmingCharacters(text, " \t")); }

// Consumes KEY<separator>VALUE tokens after an -e or -H flag; returns the
// index of the first token it did not take.
size_t consumePairs(const std::vector<std::string>& tokens, size_t index, char separator,
                    std::map<std::string, std::string>& into) {
    // One flag may be followed by several pairs. From "A=1 B=2 files" both pairs are taken and the
    // index of "files" is returned. With no tokens left, the index comes back unchanged.
    while (index < tokens.size()) {
        const std::string& token = tokens[index];
        size_t at = token.find(separator);
        if (token.rfind("-", 0) == 0 || at == std::string::npos) break;
        std::string key = trimSpacesAndTabs(token.substr(0, at));
        if (key.empty()) break;
        // Only the first separator splits, so "KEY=a=b" gives KEY the value "a=b". A key seen
        // twice keeps its last value.
        into[key] = trimSpacesAndTabs(token.substr(at + 1));
        ++index;
    }
    return index;
}

ParsedInstallCommand remote(const std::string& name, const std::string& url, const std::string& kind,
                            const json* object) {
    ParsedInstallCommand parsed;
    parsed.name = name;
    parsed.url = url;
    // Anything other than "sse" in any letter case, an empty kind included, becomes "http".
    parsed.transport = Text::lowercased(kind) == "sse" ? "sse" : "http";
    // parseAdd has no JSON object to offer; it passes null and fills in the environment and
    // headers itself.
    if (object) {
        parsed.environment = stringMap(*object, "env");
        parsed.headers = stringMap(*object, "headers");
    }
    return parsed;
}

} // namespace

std::vector<std::string> expandingInlineFlagValues(const std::vector<std::string>& tokens) {
    std::vector<std::string> out;
    out.reserve(tokens.size());
    bool passedSeparator = false;
    for (const auto& token : tokens) {
        // Tokens after the separator belong to the server's own command and must stay as typed.
        // "--env=A=1" before it becomes "--env" and "A=1", while "--port=80" after it is left
        // whole.
        if (token == "--") passedSeparator = true;
        size_t equals = token.find('=');
        if (!passedSeparator && token.rfind("--", 0) == 0 && token != "--" && equals != std::string::npos) {
            out.push_back(token.substr(0, equals));
            out.push_back(token.substr(equals + 1));
        } else {
            out.push_back(token);
        }
    }
    return out;
}

std::optional<ParsedInstallCommand> server(const std::string& named, const json& from) {
    ParsedInstallCommand parsed;
    // An address wins over a command when an entry has both.
    if (std::string url = nonEmptyString(from, "url"); !url.empty()) {
        auto kind = stringMember(from, "type");
        // "transport" is read only when "type" is missing or not a string; an empty "type" still
        // counts as given.
        if (!kind) kind = stringMember(from, "transport");
        return remote(named, url, kind.value_or(""), &from);
    }
    std::string command = nonEmptyString(from, "command");
    if (command.empty()) return std::nullopt;
    parsed.name = named;
    parsed.transport = "stdio";
    parsed.command = command;
    parsed.arguments = stringArray(from, "args");
    parsed.workingDirectory = nonEmptyString(from, "cwd");
    parsed.environment = stringMap(from, "env");
    parsed.headers = stringMap(from, "headers");
    return parsed;
}

std::optional<ParsedInstallCommand> parseAddMCPFlag(std::string_view text) {
    std::vector<std::string> tokens = ShellCommandTokenizer::tokenize(text);
    auto flag = std::find(tokens.begin(), tokens.end(), "--add-mcp");
    // The flag needs a token after it, which is read as the JSON object.
    if (flag == tokens.end() || std::next(flag) == tokens.end()) return std::nullopt;
    auto object = parseObject(*std::next(flag));
    if (!object) return std::nullopt;
    auto parsed = server(nonEmptyString(*object, "name"), *object);
    if (!parsed) return std::nullopt;
    // There is a first token for certain, because the flag was found in the list.
    parsed->agent = toolName(tokens.front());
    return parsed;
}

// Splits a command line into its parts: "/usr/bin/tool mcp add files" gives the agent "tool", the
// verb "add" and the token "files". The word "mcp" must come directly after the agent, and a verb
// must follow it.
std::optional<CommandShape> verbAndTokens(std::string_view text) {
    std::vector<std::string> tokens = ShellCommandTokenizer::tokenize(text);
    size_t index = 0;
    while (index < tokens.size() && ignoredLeadingTokens.count(tokens[index])) ++index;
    if (index >= tokens.size() || tokens[index].empty()) return std::nullopt;
    CommandShape shape;
    shape.agent = toolName(tokens[index++]);
    if (index >= tokens.size() || tokens[index] != "mcp") return std::nullopt;
    if (++index >= tokens.size()) return std::nullopt;
    shape.verb = tokens[index++];
    shape.tokens.assign(tokens.begin() + static_cast<std::ptrdiff_t>(index), tokens.end());
    return shape;
}

// Reads options until the name and the first word of the command are known, or until "--" appears.
// The order of the branches matters: each test relies on those above it having failed.
std::optional<ParsedInstallCommand> parseAdd(const std::vector<std::string>& original) {
    const std::vector<std::string> tokens = expandingInlineFlagValues(original);
    ParsedInstallCommand parsed;
    std::vector<std::string> positionals, rest;
    std::string transportWord;
    bool restMode = false;
    for (size_t i = 0; i < tokens.size();) {
        const std::string& token = tokens[i];
        if (restMode) {
            rest.push_back(token);
            ++i;
        } else if (positionals.size() >= 2) {
            // The name and the command are known, so the rest is the command's own, flags
            // included. In "files npx -y pkg" the "-y" reaches npx instead of being dropped as an
            // unknown option.
            positionals.insert(positionals.end(), tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.end());
            break;
        } else if (token == "--") {
            restMode = true;
            ++i;
        } else if (token == "-t" || token == "--transport") {
            if (i + 1 < tokens.size()) transportWord = Text::lowercased(tokens[i + 1]);
            // The index may run past the end when the value is missing; the loop condition then
            // ends the scan.
            i += 2;
        } else if (token == "-e" || token == "--env") {
            i = consumePairs(tokens, i + 1, '=', parsed.environment);
        } else if (token == "-H" || token == "--header") {
            i = consumePairs(tokens, i + 1, ':', parsed.headers);
        } else if (discardedValueFlags.count(token)) {
            i += 2;
        } else if (token.rfind("-", 0) == 0) {
            // A flag not known here is taken to have no value, so the token after it is read on
            // its own.
            ++i;
        } else {
            positionals.push_back(token);
            ++i;
        }
    }
    // The name must come before any "--", as nothing after it is added to the positionals.
    if (positionals.empty() || positionals.front().empty()) return std::nullopt;
    parsed.name = positionals.front();
    // After "--" the command is exactly what follows it; otherwise it is every positional after
    // the name.
    std::vector<std::string> commandTokens =
        restMode ? rest : std::vector<std::string>(positionals.begin() + 1, positionals.end());
    if (commandTokens.empty() || commandTokens.front().empty()) return std::nullopt;
    if (startsWithWebScheme(commandTokens.front())) {
        ParsedInstallCommand result = remote(parsed.name, commandTokens.front(), transportWord, nullptr);
        // remote was given no object, so the pairs gathered from the -e and -H flags are carried
        // over here.
        result.environment = parsed.environment;
        result.headers = parsed.headers;
        return result;
    }
    parsed.transport = "stdio";
    parsed.command = commandTokens.front();
    parsed.arguments.assign(commandTokens.begin() + 1, commandTokens.end());
    return parsed;
}

std::optional<ParsedInstallCommand> parseAddJSON(const std::vector<std::string>& tokens) {
    std::vector<std::string> positionals;
    for (const auto& token : tokens) {
        if (token.rfind("-", 0) != 0) positionals.push_back(token);
    }
    if (positionals.size() < 2 || positionals[0].empty()) return std::nullopt;
    // The first positional is the name and the second the JSON text; a name inside the object is
    // not used.
    auto object = parseObject(positionals[1]);
    if (!object) return std::nullopt;
    if (std::string url = nonEmptyString(*object, "url"); !url.empty()) {
        return remote(positionals[0], url, stringMember(*object, "type").value_or(""), &*object);
    }
    std::string command = nonEmptyString(*object, "command");
    if (command.empty()) return std::nullopt;
    ParsedInstallCommand parsed;
    parsed.name = positionals[0];
    parsed.transport = "stdio";
    parsed.command = command;
    parsed.arguments = stringArray(*object, "args");
    parsed.environment = stringMap(*object, "env");
    parsed.headers = stringMap(*object, "headers");
    return parsed;
}

std::optional<ParsedInstallCommand> parse(std::string_view text) {
    // Tried first, since this flag may stand anywhere in the line and does not need the "mcp"
    // word.
    if (auto parsed = parseAddMCPFlag(text)) return parsed;
    auto shape = verbAndTokens(text);
    if (!shape) return std::nullopt;
    std::optional<ParsedInstallCommand> parsed;
    if (shape->verb == "add") parsed = parseAdd(shape->tokens);
    else if (shape->verb == "add-json") parsed = parseAddJSON(shape->tokens);
    // The add parsers see only the tokens after the verb, so the agent is filled in here.
    if (parsed) parsed->agent = shape->agent;
    return parsed;
}

std::vector<ParsedInstallCommand> parseJSON(std::string_view text) {
    std::string trimmed = Text::trimmed(text);
    // Text that does not open with a brace is turned away before any JSON parsing.
    if (trimmed.empty() || trimmed.front() != '{') return {};
    auto object = parseObject(trimmed);
    if (!object) return {};
    // Points into the parsed object, which must therefore outlive it. Without an "mcpServers" or
    // "servers" object, the outermost object itself is taken as the holder.
    const json* servers = &*object;
    if (auto found = object->find("mcpServers"); found != object->end() && found->is_object()) servers = &*found;
    else if (auto other = object->find("servers"); other != object->end() && other->is_object()) servers = &*other;
    // An object with one of these members is a single server rather than a map of them, and as no
    // key names it, its name stays empty.
    if (servers->contains("command") || servers->contains("url")) {
        auto single = server("", *servers);
        return single ? std::vector{*single} : std::vector<ParsedInstallCommand>{};
    }
    std::vector<ParsedInstallCommand> parsed;
    for (const auto& [name, value] : servers->items()) {
        if (!value.is_object()) continue;
        // An entry with neither an address nor a command is left out without failing the others.
        if (auto entry = server(name, value)) parsed.push_back(std::move(*entry));
    }
    // A stable sort keeps names that compare equal, such as two differing only in case, in the
    // order the object gave them.
    std::stable_sort(parsed.begin(), parsed.end(), [](const auto& a, const auto& b) {
        return Text::localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return parsed;
}

} // namespace velmo::InstallCommandParser
