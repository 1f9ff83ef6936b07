/*
 * Walks the configuration files of the given clients and reports where a credential stands in
 * plain text, keeping its name and place but not its value. audit picks the JSON or TOML scanner
 * by the client's format, and both end in the same argument and value tests. The scanners return
 * bare server, name and exposure records, which audit completes with client and path details. An
 * exception is how a scanner says a file is unusable; audit turns it into a warning and goes on
 * with the next file. The files are only read.
 */
#include "secrets/SecurityAuditService.h"

#include "platform/FileIO.h"
#include "platform/Text.h"
#include "platform/URLComponents.h"
#include "workspace/ArgumentTokenDetector.h"
#include "workspace/ClientFileReads.h"
#include "workspace/CredentialNames.h"
#include "workspace/URLCredentials.h"

#include <algorithm>
#include <set>

namespace velmo {

namespace {

using Exposure = SecurityAuditFinding::Exposure;

// Matched exactly, case included, against the catalogue's client names, so a client renamed there
// loses auto-fix until this list follows. The transparent std::less<> lets a string_view be looked
// up without building a string.
const std::set<std::string, std::less<>> autoFixClients{"OpenAI Codex",       "Claude Desktop", "Claude Code", "Cursor",
                                                        "Visual Studio Code", "Devin Desktop",  "Windsurf"};

std::string trimmedSpacesAndTabs(std::string_view text) { return std::string(Text::trimmingCharacters(text, " \t")); }

std::string trimmedQuotes(std::string_view text) { return std::string(Text::trimmingCharacters(text, "\"'")); }

// All or nothing: a single element that is not a string rejects the whole list, so ["--port",
// 8080] gives nullopt rather than a shortened list whose flags and values no longer line up.
std::optional<std::vector<std::string>> stringList(const nlohmann::json& value) {
    if (!value.is_array())
        return std::nullopt;
    std::vector<std::string> strings;
    for (const auto& element : value) {
        if (!element.is_string())
            return std::nullopt;
        strings.push_back(element.get<std::string>());
    }
    return strings;
}

bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return Text::localizedCaseInsensitiveCompare(a, b) < 0;
}

// Client, then server, then secret name; a later key decides only when the
// earlier ones are exactly equal.
bool findingOrder(const SecurityAuditFinding& a, const SecurityAuditFinding& b) {
    if (a.clientName != b.clientName)
        return lessIgnoringCase(a.clientName, b.clientName);
    if (a.serverName != b.serverName)
        return lessIgnoringCase(a.serverName, b.serverName);
    return lessIgnoringCase(a.secretName, b.secretName);
}

} // namespace

// Findings that share a displayed path count once, so three exposures in one file and one in
// another give 2.
std::size_t SecurityAuditReport::affectedFileCount() const {
    std::set<std::string> paths;
    for (const auto& finding : findings)
        paths.insert(finding.configPath);
    return paths.size();
}

// The order of the tests sets the priority. Findings outrank warnings, so two exposures plus an
// unreadable file still reads "2 exposures found"; "Scan incomplete" appears only when nothing was
// found and some file failed.
std::string SecurityAuditReport::verdict() const {
    if (!findings.empty())
        return std::to_string(findings.size()) + " exposures found";
    if (!warnings.empty())
        return "Scan incomplete";
    if (scannedFileCount > 0)
        return "No supported exposures found";
    return "No files checked";
}

SecurityAuditService::SecurityAuditService(std::filesystem::path home) : home_(std::move(home)) {}

bool SecurityAuditService::supportsAutoFix(std::string_view clientName) {
    return autoFixClients.contains(clientName);
}

SecurityAuditReport SecurityAuditService::audit(const std::vector<ClientCatalogue::ClientDescriptor>& descriptors,
                                                const ClientFileReads* scanned) const {
    SecurityAuditReport report;
    for (const auto& descriptor : descriptors) {
        const auto files =
            ClientCatalogue::existingConfigurationURLs(descriptor.configurationPaths, descriptor.recursiveConfigurationRoots);
        if (files.empty())
            continue;
        // Counted as soon as one configuration file exists, even if each of them then fails to
        // scan; scannedFileCount by contrast rises only after a scan succeeds.
        ++report.scannedClientCount;
        for (const auto& file : files) {
            FileFindings found;
            try {
                // Null when no earlier reads were passed or they do not include this file; the
                // scanner then reads it from disk itself.
                const auto* read = scanned ? scanned->find(file) : nullptr;
                found = descriptor.format == ClientCatalogue::ConfigurationFormat::toml
                            ? scanTOMLConfiguration(file, read)
                            : scanJSONConfiguration(file, read);
            } catch (const std::exception&) {
                // The warning carries the client and file name only. The exception's own text is
                // dropped, so no piece of the file's content can reach the report through it.
                report.warnings.push_back(descriptor.name + ": " + file.filename().string() + " could not be scanned");
                continue;
            }
            ++report.scannedFileCount;
            for (auto& finding : found) {
                SecurityAuditFinding entry;
                entry.clientName = descriptor.name;
                entry.clientSymbol = descriptor.symbol;
                entry.configPath = ClientCatalogue::displayPath(file, home_);
                entry.serverName = std::move(finding.serverName);
                entry.secretName = std::move(finding.secretName);
                entry.exposure = finding.exposure;
                // Both conditions must hold: an environment value in Cursor's file is fixable,
                // while a URL credential in the same file is not.
                entry.autoFixSupported = supportsAutoFix(descriptor.name) && finding.exposure != Exposure::urlCredential;
                report.findings.push_back(std::move(entry));
            }
        }
    }
    // Stable, so findings that compare equal stay in the order the scanners produced them.
    std::stable_sort(report.findings.begin(), report.findings.end(), findingOrder);
    report.completedAt = std::chrono::system_clock::now();
    return report;
}

SecurityAuditService::FileFindings SecurityAuditService::scanJSONConfiguration(const std::filesystem::path& file,
                                                                               const ClientFileReads::File* read) const {
    // An earlier read keeps its parse error instead of throwing it. Rethrowing it here sends it to
    // audit's handler, so a broken file gives the same warning whether it was read now or before.
    if (read) {
        if (read->parseFailure)
            std::rethrow_exception(read->parseFailure);
        return read->members ? scanServerMembers(*read->members) : FileFindings{};
    }
    const std::string bytes = FileIO::read(file);
    // A blank file holds no servers and counts as scanned, so it must leave here before the parser
    // sees it.
    if (CredentialNames::isBlankConfiguration(bytes))
        return {};
    return scanServerMembers(ClientFileReads::serverMembers(bytes, file.filename().string()));
}

SecurityAuditService::FileFindings SecurityAuditService::scanServerMembers(const nlohmann::json& document) const {
    if (!document.is_object())
        return {};
    // Collects server tables from three places: the two top-level keys and the mcpServers object
    // of each project. The pointers refer into `document`, which outlives them. Tables are not
    // merged, so a server named both at top level and in a project is scanned once for each.
    std::vector<const nlohmann::json*> tables;
    for (const char* key : {"mcpServers", "servers"}) {
        if (document.contains(key) && document.at(key).is_object())
            tables.push_back(&document.at(key));
    }
    if (document.contains("projects") && document.at("projects").is_object()) {
        for (const auto& [name, project] : document.at("projects").items()) {
            if (project.is_object() && project.contains("mcpServers") && project.at("mcpServers").is_object())
                tables.push_back(&project.at("mcpServers"));
        }
    }
    FileFindings findings;
    for (const auto* table : tables) {
        for (const auto& [serverName, server] : table->items()) {
            if (!server.is_object())
                continue;
            auto found = scanServerObject(server, serverName);
            findings.insert(findings.end(), found.begin(), found.end());
        }
    }
    return findings;
}

SecurityAuditService::FileFindings SecurityAuditService::scanServerObject(const nlohmann::json& server,
                                                                          const std::string& serverName) const {
    FileFindings findings;
    // A missing or mixed-type args member only skips the argument scan; env, headers and URL are
    // still examined. The launcher case below leaves the whole function, so those three are not
    // looked at for it.
    if (const auto arguments = server.contains("args") ? stringList(server.at("args")) : std::nullopt) {
        // Velmo's own launcher keeps the secrets in the keyring.
        if (!arguments->empty() && arguments->front() == "--launch-mcp")
            return {};
        findings = scanArguments(*arguments, serverName);
    }
    // Reports a member when its name looks sensitive and its value is literal text. Both tests are
    // needed: the name alone would flag references, the value alone would flag ordinary settings.
    const auto scanTable = [&](const char* key, Exposure exposure) {
        if (!server.contains(key) || !server.at(key).is_object())
            return;
        for (const auto& [name, value] : server.at(key).items()) {
            if (value.is_string() && CredentialNames::isSensitiveName(name) &&
                isPlaintextValue(value.get<std::string>()))
                findings.push_back({serverName, name, exposure});
        }
    };
    scanTable("env", Exposure::environmentValue);
    scanTable("headers", Exposure::authorizationHeader);

    // The first string found wins, so serverUrl counts only when url is missing or not a string.
    std::optional<std::string> url;
    for (const char* key : {"url", "serverUrl"}) {
        if (!url && server.contains(key) && server.at(key).is_string())
            url = server.at(key).get<std::string>();
    }
    const std::optional<URLComponents> parts =
        url ? URLComponents::parse(*url, URLComponents::MissingScheme::guessed) : std::nullopt;
    if (!parts)
        return findings;
    // A user name or a password is enough, and having both still makes one finding. This is
    // broader than the rule for URLs inside arguments.
    if ((parts->user && !parts->user->empty()) || (parts->password && !parts->password->empty()))
        findings.push_back({serverName, "URL login", Exposure::urlCredential});
    for (const auto& [item, value] : parts->queryItems()) {
        // Name and value are decoded before the tests, so "api%5Fkey" is judged as "api_key" and a
        // value of "%20" becomes a space, which counts as blank. A parameter without a value is
        // skipped.
        const std::string name = URLComponents::percentDecoded(item);
        if (value && CredentialNames::isSensitiveName(name) && isPlaintextValue(URLComponents::percentDecoded(*value)))
            findings.push_back({serverName, name, Exposure::urlCredential});
    }
    return findings;
}

SecurityAuditService::FileFindings SecurityAuditService::scanArguments(const std::vector<std::string>& arguments,
                                                                       const std::string& serverName) const {
    FileFindings findings;
    // Two independent passes over the same list: this one looks for tokens, the one below for
    // URLs. A match with no flag to name it is reported as "Embedded token".
    for (const auto& match : ArgumentTokenDetector{}.matches(arguments))
        findings.push_back({serverName, match.flag.value_or("Embedded token"), Exposure::commandArgument});
    // A URL among them ("postgresql://admin:pw@db/app") carries its
    // password and credential parameters as a url member does; a user name
    // alone is no login there.
    for (const auto& argument : arguments) {
        for (const auto& credential : URLCredentials::in(argument)) {
            // `start` and `end` are offsets into the argument, with `end` exclusive: 5 and 9
            // select four characters.
            const std::string value = argument.substr(credential.start, credential.end - credential.start);
            if (!isPlaintextValue(value))
                continue;
            const bool isPassword = credential.name == "password";
            findings.push_back({serverName, isPassword ? "URL login" : credential.name, Exposure::urlCredential});
        }
    }
    return findings;
}

// The test for a literal secret. Blank text and references to a value kept elsewhere are not
// exposures; surrounding whitespace is removed first so that it cannot hide either case.
bool SecurityAuditService::isPlaintextValue(std::string_view value) {
    const std::string trimmedValue = Text::trimmed(value);
    return !trimmedValue.empty() && !CredentialNames::isReference(trimmedValue);
}

SecurityAuditService::FileFindings SecurityAuditService::scanTOMLConfiguration(const std::filesystem::path& file,
                                                                               const ClientFileReads::File* read) const {
    // `ownText` is declared separately because `text` may refer to it for the rest of the
    // function; it stays empty when an earlier read supplies the text.
    const std::string ownText = read ? std::string() : FileIO::read(file);
    const std::string& text = read ? read->text : ownText;
    if (!FileIO::isValidUTF8(text))
        throw UserFacingError(file.filename().string() + " is not UTF-8 text.");
    // The file is taken line by line, and these two variables carry the context: a table header
    // sets them, and the key lines below it are read in their light until the next header.
    FileFindings findings;
    std::optional<std::string> server;
    bool inEnvironmentTable = false;
    for (const auto rawLine : Text::nonEmptyLines(text)) {
        const std::string line = trimmedSpacesAndTabs(CredentialNames::stripTOMLComment(rawLine));
        if (line.empty())
            continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            const std::string name = line.substr(1, line.size() - 2);
            // Cleared before the name is examined, so keys under an unrelated table such as
            // [profile] are not credited to the server above it.
            server.reset();
            inEnvironmentTable = false;
            if (name.starts_with("mcp_servers.")) {
                // 12 is the length of "mcp_servers.". For [mcp_servers.github.env] the rest is
                // "github.env", which splits into "github" and "env": the server is github and its
                // environment table is open.
                const auto parts = CredentialNames::splitTOMLPath(std::string_view(name).substr(12));
                if (!parts.empty()) {
                    server = parts[0];
                    inEnvironmentTable = parts.size() > 1 && parts[1] == "env";
                }
            }
            continue;
        }
        // Splits at the first equals sign, so a value may contain more: TOKEN = "a=b" gives the
        // key TOKEN and the value "a=b".
        const size_t equals = line.find('=');
        if (!server || equals == std::string::npos)
            continue;
        const std::string key = trimmedSpacesAndTabs(std::string_view(line).substr(0, equals));
        const std::string afterEquals = line.substr(equals + 1);
        if (inEnvironmentTable) {
            // Blanks go before quotes, since the quotes are at the ends only once the space after
            // the equals sign is gone.
            if (CredentialNames::isSensitiveName(key) && isPlaintextValue(trimmedQuotes(trimmedSpacesAndTabs(afterEquals))))
                findings.push_back({*server, key, Exposure::environmentValue});
        } else if (key == "args") {
            auto found = scanArguments(parseTOMLStringArray(afterEquals), *server);
            findings.insert(findings.end(), found.begin(), found.end());
        }
    }
    return findings;
}

// Collects the double-quoted pieces and ignores what lies between them, so ["-y", "--token"] gives
// -y and --token. `current` holds a value only while inside a string, which is how an opening
// quote is told from a closing one. A string still open at the end is dropped.
std::vector<std::string> SecurityAuditService::parseTOMLStringArray(std::string_view text) {
    std::vector<std::string> items;
    std::optional<std::string> current;
    for (const char character : text) {
        if (character == '"' && current) {
            items.push_back(std::move(*current));
            // Needed after the move: a moved-from optional still holds a value, and the next quote
            // would be taken as a closing one.
            current.reset();
        } else if (character == '"') {
            current.emplace();
        } else if (current) {
            *current += character;
        }
    }
    return items;
}

} // namespace velmo
