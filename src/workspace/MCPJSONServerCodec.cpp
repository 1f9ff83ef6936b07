/*
 * Turns a client's servers object into canonical definitions, moving credentials out of
 * environment variables, headers and arguments into a separate list of secrets. A dialect decides
 * which members of an entry are read; one ServersParser then walks the entries, and its
 * keyringName gives each lifted value a name that clashes with no different value.
 * liftingPlainTextSecrets sends an existing definition through the same parser and merges the
 * outcome back. resolveManagedLauncherServers works on parsed servers afterwards, swapping
 * launcher entries for the workspace servers they point to.
 */
#include "workspace/MCPJSONServerCodec.h"

#include "platform/Text.h"
#include "workspace/ArgumentTokenDetector.h"
#include "workspace/CredentialNames.h"
#include "workspace/URLCredentials.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace velmo::MCPJSONServerCodec {
namespace {

using nlohmann::json;

// A member of another type counts as absent, so one odd value does not fail the whole entry.
std::optional<std::string> stringMember(const json& entry, std::string_view key) {
    const auto member = entry.find(key);
    if (member == entry.end() || !member->is_string()) {
        return std::nullopt;
    }
    return member->get<std::string>();
}

// One element that is not text drops the whole list: ["-y", 3] gives no arguments rather than a
// shortened, shifted command line.
std::vector<std::string> stringArrayMember(const json& entry, std::string_view key) {
    const auto member = entry.find(key);
    if (member == entry.end() || !member->is_array() ||
        !std::all_of(member->begin(), member->end(), [](const json& element) { return element.is_string(); })) {
        return {};
    }
    return member->get<std::vector<std::string>>();
}

// Gives a reference into the entry, or to a shared empty object, so callers can iterate without a
// test. It must not outlive the entry.
const json& objectMember(const json& entry, std::string_view key) {
    static const json empty = json::object();
    const auto member = entry.find(key);
    return member != entry.end() && member->is_object() ? *member : empty;
}

// Keeps absent apart from false, which the enabled rule in server() relies on. The text "false"
// counts as absent.
std::optional<bool> booleanMember(const json& entry, std::string_view key) {
    const auto member = entry.find(key);
    if (member == entry.end() || !member->is_boolean()) {
        return std::nullopt;
    }
    return member->get<bool>();
}

// Variables and headers hold text; anything else is kept as its JSON text.
std::string textOf(const json& value) {
    // 8080 becomes "8080" and true becomes "true". The replace handler substitutes invalid UTF-8
    // inside a nested value, where the default handler would throw.
    return value.is_string() ? value.get<std::string>()
                             : value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The size test comes first because std::equal reads as many characters from the constant as the
// header has. The cast keeps bytes above 127 from reaching tolower as negative numbers.
bool isAuthorization(std::string_view header) {
    constexpr std::string_view authorization = "authorization";
    return header.size() == authorization.size() &&
           std::equal(header.begin(), header.end(), authorization.begin(), [](char left, char right) {
               return std::tolower(static_cast<unsigned char>(left)) == right;
           });
}

// The variable of the first "${NAME}" or "${NAME:-default}" in a header value.
std::optional<std::string> placeholderVariable(std::string_view value) {
    // "Bearer ${TOKEN:-none}" gives "TOKEN": the text between the braces is cut at ":-" and
    // trimmed. "${}" gives an empty name, which readHeaders refuses.
    const std::size_t open = value.find("${");
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t close = value.find('}', open + 2);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view variable = value.substr(open + 2, close - open - 2);
    return std::string(Text::trimmingCharacters(variable.substr(0, variable.find(":-")), " \t"));
}

CanonicalSecretBinding binding(std::string_view keychainName, std::string_view environmentName) {
    return {Text::trimmed(keychainName), Text::trimmed(environmentName)};
}

// Parses the entries of one servers object; the keyring names it hands out
// are shared by all of them.
class ServersParser {
public:
    ServersParser(const EntryDialect& dialect, const ExistingSecretLookup& existingSecret)
        : dialect_(dialect), existingSecret_(existingSecret) {}

    // Anything but an object gives an empty result, and entries that are not objects are skipped.
    // Keyring names are handed out in the object's key order, before the sort by display name. The
    // secrets are copied out last, since any entry may add to them.
    MCPParsedConfiguration parse(const json& servers) {
        MCPParsedConfiguration parsed;
        if (servers.is_object()) {
            for (const auto& [name, entry] : servers.items()) {
                if (entry.is_object()) {
                    parsed.servers.push_back(server(name, entry));
                }
            }
        }
        std::stable_sort(parsed.servers.begin(), parsed.servers.end(), [](const auto& left, const auto& right) {
            return Text::localizedCaseInsensitiveCompare(left.name, right.name) < 0;
        });
        for (const auto& [name, value] : secrets_) {
            parsed.secrets.push_back({name, value});
        }
        return parsed;
    }

private:
    // Reads one entry; `references_` collects its keyring references.
    CanonicalMCPServer server(const std::string& name, const json& entry) {
        // References belong to one entry and start afresh here, while secrets_ carries on across
        // entries so that a name taken by one server is seen by the next.
        references_.clear();
        CanonicalMCPServer server;
        server.name = name;
        server.command = stringMember(entry, "command").value_or("");
        server.arguments = stringArrayMember(entry, "args");
        server.workingDirectory = stringMember(entry, "cwd").value_or("");
        server.url = url(entry);
        readEnvironment(objectMember(entry, "env"), server);
        if (dialect_.readsHeaders) {
            readHeaders(objectMember(entry, "headers"), server);
        }
        // Needs the arguments read above, and must run before sortedReferences, as it adds
        // references of its own.
        liftArguments(server);
        server.transport = transport(entry, server.url);
        // Absent flags leave the server enabled, since an empty optional differs from both true
        // and false. Either flag can switch it off: "enabled": true with "disabled": true is
        // disabled.
        server.enabled = booleanMember(entry, "enabled") != false && booleanMember(entry, "disabled") != true;
        server.secretReferences = sortedReferences();
        server.sourceClients = {dialect_.clientName};
        return server;
    }

    // The order of urlKeys is the precedence. The first key that holds text wins, even when that
    // text is empty.
    std::string url(const json& entry) const {
        for (const auto& key : dialect_.urlKeys) {
            if (auto value = stringMember(entry, key)) {
                return *value;
            }
        }
        return {};
    }

    // A stated type is kept as written. Without one the URL decides: none means "stdio", any other
    // "http".
    std::string transport(const json& entry, const std::string& url) const {
        if (!dialect_.readsTransport) {
            return "stdio";
        }
        return stringMember(entry, "type").value_or(url.empty() ? "stdio" : "http");
    }

    // A variable with a sensitive name never reaches server.environment; what remains of it is a
    // reference or a binding.
    void readEnvironment(const json& environment, CanonicalMCPServer& server) {
        for (const auto& [variable, raw] : environment.items()) {
            const std::string value = textOf(raw);
            if (!CredentialNames::isSensitiveName(variable)) {
                server.environment[variable] = value;
                continue;
            }
            // There is no value to lift here, so the variable's own name is recorded as the
            // reference and no secret is stored.
            if (value.empty() || CredentialNames::isReference(value)) {
                references_.push_back(variable);
                continue;
            }
            // If two servers give TOKEN the values "a" and "b", the first keeps the name TOKEN and
            // needs just a reference. The second gets TOKEN_2, bound to the variable TOKEN.
            const std::string keyring = keyringName(variable, value);
            if (keyring == variable) {
                references_.push_back(variable);
            } else {
                // Another value took the variable's name: bind this one under
                // its own name to the variable the server reads.
                server.secretBindings.push_back(binding(keyring, variable));
            }
        }
    }

    void readHeaders(const json& headers, CanonicalMCPServer& server) {
        for (const auto& [header, raw] : headers.items()) {
            const std::string value = textOf(raw);
            if (dialect_.bindsHeaderPlaceholders) {
                // The variable's name is used as the keyring name directly. No secret is recorded,
                // because the file holds only a placeholder and not the value.
                if (const auto variable = placeholderVariable(value); variable && !variable->empty()) {
                    bindHeader(*variable, header, server);
                    continue;
                }
            }
            // Empty values and references fall through and stay in the headers as written.
            if (CredentialNames::isSensitiveName(header) && !value.empty() && !CredentialNames::isReference(value)) {
                constexpr std::string_view bearer = "Bearer ";
                // "Bearer abc" is stored as "abc", so the keyring holds the bare token. The prefix
                // is matched with its exact case and one space.
                const std::string secret = value.starts_with(bearer) ? value.substr(bearer.size()) : value;
                bindHeader(keyringName(generatedSecretName(server.name, header), secret), header, server);
                continue;
            }
            server.headers[header] = value;
        }
    }

    // The prefix in the binding's target tells a header from an environment variable of the same
    // name. An Authorization header also sets the server's bearer variable.
    void bindHeader(const std::string& keyring, const std::string& header, CanonicalMCPServer& server) {
        references_.push_back(keyring);
        server.secretBindings.push_back(binding(keyring, std::string(CanonicalSecretBinding::headerPrefix) + header));
        if (isAuthorization(header)) {
            server.bearerTokenEnvironmentVariable = keyring;
        }
    }

    void liftArguments(CanonicalMCPServer& server) {
        // For a server "acme", a matched value without a flag is named ACME_TOKEN and its argument
        // becomes "${ACME_TOKEN}". An inline match keeps its flag and "=" before the placeholder.
        // Arguments are replaced one for one, so the remaining indexes stay right.
        for (const auto& match : ArgumentTokenDetector{}.matches(server.arguments)) {
            const std::string label = match.flag ? ArgumentTokenDetector::normalizedFlagLabel(*match.flag) : "token";
            const std::string keyring = keyringName(generatedSecretName(server.name, label), match.value);
            references_.push_back(keyring);
            const std::string placeholder = "${" + keyring + "}";
            server.arguments[match.argumentIndex] =
                match.isInline ? match.flag.value_or("") + "=" + placeholder : placeholder;
        }
        // So do a URL's password ("postgresql://admin:pw@db/app") and its
        // credential parameters ("?token=t"); the launcher puts them back in
        // their places. From the last, so that the earlier places hold.
        for (auto& argument : server.arguments) {
            // The positions are taken before the first edit. Working backwards also means that, of
            // two different values with the same label, the later one gets the plain name and the
            // earlier one the "_2".
            const auto credentials = URLCredentials::in(argument);
            for (auto credential = credentials.rbegin(); credential != credentials.rend(); ++credential) {
                const std::size_t length = credential->end - credential->start;
                const std::string value = argument.substr(credential->start, length);
                const std::string keyring = keyringName(generatedSecretName(server.name, credential->name), value);
                references_.push_back(keyring);
                argument.replace(credential->start, length, "${" + keyring + "}");
            }
        }
    }

    // Records `value` under `base`, or under the first of base_2, base_3, ...
    // that is free or already holds the same value, here and in the keyring.
    std::string keyringName(const std::string& base, const std::string& value) {
        // With T holding "a" in this parse and T_2 holding "b" in the keyring, the value "c" under
        // base T gets T_3, while "b" gets T_2.
        for (int attempt = 1;; ++attempt) {
            const std::string name = attempt == 1 ? base : base + "_" + std::to_string(attempt);
            // An equal value shares the name, so two servers using one token end up with one
            // secret.
            if (const auto known = secrets_.find(name); known != secrets_.end()) {
                if (known->second == value) {
                    return name;
                }
                continue;
            }
            // The lookup may be empty, and then only names from this parse count. A name the
            // keyring holds with the same value is reused, and is still listed among the secrets.
            if (existingSecret_) {
                if (const auto held = existingSecret_(name); held && *held != value) {
                    continue;
                }
            }
            secrets_.emplace(name, value);
            return name;
        }
    }

    // Repeats arise when two places in an entry hold the same value; they are merged only where
    // the dialect asks for it.
    std::vector<std::string> sortedReferences() const {
        std::vector<std::string> references = references_;
        std::sort(references.begin(), references.end());
        if (dialect_.deduplicatesSecretReferences) {
            references.erase(std::unique(references.begin(), references.end()), references.end());
        }
        return references;
    }

    // Both are held by reference, so the dialect and the lookup must outlive the parser. parse()
    // below keeps to this by using the parser within one expression.
    const EntryDialect& dialect_;
    const ExistingSecretLookup& existingSecret_;
    // Keyring name to value for the whole parse. The map's order is also the order of the returned
    // secrets.
    std::map<std::string, std::string> secrets_;
    std::vector<std::string> references_;
};

// A value found in plain text beside a keyring binding of the same variable
// or header was typed there after the binding was made: the binding the
// lift gives it replaces every earlier one of that target, so that what
// the user typed last is what the server gets.
void dropBindingsOfGivenTargets(CanonicalMCPServer& server, const CanonicalMCPServer& liftedForm) {
    std::set<std::string> given;
    for (const auto& binding : liftedForm.effectiveSecretBindings()) {
        given.insert(binding.environmentName);
    }
    // A reference an earlier binding names goes with it: it would otherwise
    // hand the old value out under its own name.
    std::set<std::string> replaced = given;
    // If TOKEN is given and an earlier binding ties OLD to it, that binding goes and OLD joins the
    // replaced names. This pass therefore has to finish before the references are filtered.
    std::erase_if(server.secretBindings, [&](const CanonicalSecretBinding& binding) {
        if (!given.contains(binding.environmentName)) {
            return false;
        }
        replaced.insert(binding.keychainName);
        return true;
    });
    std::erase_if(server.secretReferences,
                  [&replaced](const std::string& reference) { return replaced.contains(reference); });
}

} // namespace

// The client's own key comes first and so wins over the common ones. "httpUrl" gives httpUrl, url,
// serverUrl; "url" gives url, serverUrl, without a repeat.
EntryDialect EntryDialect::shared(std::string clientName, std::string remoteURLKey) {
    std::vector<std::string> urlKeys{std::move(remoteURLKey)};
    for (std::string key : {"url", "serverUrl"}) {
        if (key != urlKeys.front()) {
            urlKeys.push_back(key);
        }
    }
    return {std::move(clientName), std::move(urlKeys)};
}

// With no URL keys and every flag off, servers read this way have an empty URL, no headers and the
// transport "stdio".
EntryDialect EntryDialect::claudeDesktop() {
    return {"Claude Desktop", {}, false, false, false, false};
}

EntryDialect EntryDialect::claudeCode() {
    return {"Claude Code", {"url"}, true, true, true, true};
}

// Names "url" alone, so "serverUrl" is not consulted as it would be with shared().
EntryDialect EntryDialect::cursor() {
    return {"Cursor", {"url"}};
}

// Each call has a parser of its own, so suffixes are settled within one call. Across calls, only
// the lookup can reveal names already in use.
MCPParsedConfiguration parse(const json& servers, const EntryDialect& dialect,
                             const ExistingSecretLookup& existingSecret) {
    return ServersParser(dialect, existingSecret).parse(servers);
}

MCPParsedConfiguration parse(const json& servers, std::string_view clientName, std::string_view remoteURLKey) {
    return parse(servers, EntryDialect::shared(std::string(clientName), std::string(remoteURLKey)));
}

// Starts from a copy of the server and takes over only what the lift may change. Fields such as
// the id, the URL and the enabled flag keep their values.
LiftedDefinition liftingPlainTextSecrets(const CanonicalMCPServer& server, const ExistingSecretLookup& existingSecret) {
    // The definition written back as the client entry it stands for, so the
    // import's own rules decide what is a credential.
    const json entry{
        {"command", server.command}, {"args", server.arguments}, {"cwd", server.workingDirectory},
        {"url", server.url},         {"type", server.transport}, {"env", server.environment},
        {"headers", server.headers},
    };
    const std::string client = server.sourceClients.empty() ? std::string() : server.sourceClients.front();
    auto reread = parse(json{{server.name, entry}}, EntryDialect::shared(client, "url"), existingSecret);
    LiftedDefinition lifted{server, std::move(reread.secrets)};
    // With nothing lifted the definition goes back unchanged, without the smaller rewrites a
    // reread makes, such as turning an empty sensitive variable into a reference.
    if (lifted.secrets.empty() || reread.servers.empty()) {
        lifted.secrets.clear();
        return lifted;
    }
    const CanonicalMCPServer& liftedForm = reread.servers.front();
    lifted.server.arguments = liftedForm.arguments;
    lifted.server.environment = liftedForm.environment;
    lifted.server.headers = liftedForm.headers;
    // Must come before the new bindings are added: they have the same targets and would be dropped
    // with the old ones. If the keyring holds TOKEN with another value, the typed one arrives as
    // TOKEN_2 bound to TOKEN.
    dropBindingsOfGivenTargets(lifted.server, liftedForm);
    for (const auto& binding : liftedForm.secretBindings) {
        if (std::find(lifted.server.secretBindings.begin(), lifted.server.secretBindings.end(), binding) ==
            lifted.server.secretBindings.end()) {
            lifted.server.secretBindings.push_back(binding);
        }
    }
    auto& references = lifted.server.secretReferences;
    references.insert(references.end(), liftedForm.secretReferences.begin(), liftedForm.secretReferences.end());
    std::sort(references.begin(), references.end());
    references.erase(std::unique(references.begin(), references.end()), references.end());
    // An earlier bearer variable stays unless the lift found an Authorization header to replace
    // it.
    if (liftedForm.bearerTokenEnvironmentVariable) {
        lifted.server.bearerTokenEnvironmentVariable = liftedForm.bearerTokenEnvironmentVariable;
    }
    return lifted;
}

// "my-server" and "Authorization" give MY_SERVER_AUTHORIZATION. Going by code points turns a
// multi-byte symbol into one underscore. Different names can meet, as "a-b" and "a_b" do;
// keyringName then separates differing values.
std::string generatedSecretName(std::string_view server, std::string_view header) {
    const std::string joined = std::string(server) + "_" + std::string(header);
    std::u32string name;
    for (const char32_t character : Text::codePoints(Text::uppercased(joined)))
        name.push_back(Text::isLetterOrNumber(character) ? character : U'_');
    return Text::utf8(name);
}

LauncherResolution resolveManagedLauncherServers(const std::vector<CanonicalMCPServer>& parsed,
                                                 std::string_view clientName,
                                                 const std::vector<CanonicalMCPServer>& workspace) {
    // Ids are expected to be distinct; should two servers share one, the
    // first in the store's order stands for it.
    std::map<UUID, const CanonicalMCPServer*> byID;
    // emplace leaves an existing key alone, which keeps the first server of a shared id. The
    // pointers refer into workspace, which must not change during the call.
    for (const auto& server : workspace) {
        byID.emplace(server.id, &server);
    }
    LauncherResolution resolution;
    for (const auto& server : parsed) {
        // A launcher entry has exactly two arguments, the flag and a UUID. If the second does not
        // parse as one, the entry is kept as an ordinary server.
        const bool isLauncher = server.arguments.size() == 2 && server.arguments.front() == "--launch-mcp";
        const auto id = isLauncher ? UUID::parse(server.arguments.back()) : std::nullopt;
        if (!id) {
            resolution.servers.push_back(server);
            continue;
        }
        const auto known = byID.find(*id);
        if (known == byID.end()) {
            // The launcher's id matches no workspace server, so there is no definition to return;
            // only the entry's name is reported.
            resolution.orphanedLauncherNames.push_back(server.name);
            continue;
        }
        // The workspace's definition takes the place of the client's entry, name included. The
        // copy gains this client as a source and the workspace itself stays untouched.
        CanonicalMCPServer resolved = *known->second;
        resolved.sourceClients.emplace_back(clientName);
        // unique removes only neighbouring repeats, hence the sort. {"Cursor"} plus "Claude Code"
        // becomes {"Claude Code", "Cursor"}, and a client already listed is not listed twice.
        std::sort(resolved.sourceClients.begin(), resolved.sourceClients.end());
        resolved.sourceClients.erase(std::unique(resolved.sourceClients.begin(), resolved.sourceClients.end()),
                                     resolved.sourceClients.end());
        resolution.servers.push_back(std::move(resolved));
    }
    return resolution;
}

} // namespace velmo::MCPJSONServerCodec
