/*
 * Turns a half-typed server name and its command-or-URL text into lists of errors and warnings.
 * validate trims both inputs, checks the name, then sends the command text down one of three
 * paths: a pasted install command, an http(s) URL, or a local command line. The helpers append to
 * the one result passed by reference, so a name error and a command finding can appear together.
 * Local commands are looked up on disk, so the answer depends on the file system at the time of
 * the call.
 */
#include "discovery/ServerDraftValidator.h"

#include "discovery/InstallCommandParser.h"
#include "platform/Text.h"
#include "platform/URLComponents.h"

#include <sys/stat.h>
#include <unistd.h>

namespace velmo::ServerDraftValidator {
namespace {

std::string inQuotes(const std::string& text) { return "\u201C" + text + "\u201D"; }

bool isExecutableFile(const std::string& path) {
    // stat follows symbolic links, so a link to a program passes. The regular-file test is needed
    // because X_OK on a directory means it may be searched, not run.
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

void validateInstallCommand(const std::string& command, ServerDraftValidation& validation) {
    if (auto parsed = InstallCommandParser::parse(command)) {
        validation.errors.push_back("That is the command that installs " + inQuotes(parsed->name) +
                                    ", not the server itself. Use " + inQuotes(parsed->commandOrURL()) + ".");
    } else {
        validation.errors.push_back("That is the command that installs an MCP server, not the server itself. "
                                    "Paste just the command or URL it ends with.");
    }
}

void validateRemoteURL(const std::string& command, ServerDraftValidation& validation) {
    auto url = URLComponents::parse(command);
    if (!url || url->host.empty()) {
        validation.errors.push_back("Not a valid MCP server URL.");
        return;
    }
    if (url->scheme != "http") return;
    if (url->host == "localhost" || url->host == "127.0.0.1") return;
    validation.warnings.push_back("Plain HTTP sends traffic unencrypted. Prefer HTTPS for remote servers.");
}

void validateExecutable(const std::string& command, const std::filesystem::path& home,
                        const std::optional<std::string>& searchPath, ServerDraftValidation& validation) {
    // Without a space, find gives npos and substr keeps the whole text; "npx -y tool" gives "npx".
    const std::string word = command.substr(0, command.find(' '));
    std::string expanded = word;
    // substr(1) keeps the slash, so "~/bin/x" under /home/a becomes /home/a/bin/x. Messages still
    // quote the word as typed.
    if (expanded == "~" || expanded.rfind("~/", 0) == 0) expanded = home.string() + expanded.substr(1);
    if (expanded.rfind("/", 0) == 0) {
        if (!isExecutableFile(expanded)) {
            validation.warnings.push_back(inQuotes(word) +
                                          " was not found or is not executable. The server may fail to start.");
        }
        return;
    }
    const std::string path = searchPath.value_or("");
    size_t start = 0;
    // With "/a:/b" the pieces end at 2 and 5, and start then moves to 6, past the size of 5. An
    // empty path runs the loop once and finds nothing.
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        // The end > start test skips empty entries, which a shell would read as the current
        // directory.
        if (end > start && isExecutableFile(path.substr(start, end - start) + "/" + word)) return;
        start = end + 1;
    }
    validation.warnings.push_back(inQuotes(word) + " was not found on PATH. The server may fail to start.");
}

} // namespace

ServerDraftValidation validate(std::string_view name, std::string_view command,
                               const std::vector<std::string>& existingNames, const std::filesystem::path& home,
                               const std::optional<std::string>& searchPath) {
    ServerDraftValidation validation;
    const std::string trimmedName = Text::trimmed(name);
    const std::string trimmedCommand = Text::trimmed(command);
    if (trimmedName.empty()) {
        validation.errors.push_back("Name is required.");
    } else {
        for (const auto& existing : existingNames) {
            if (Text::localizedCaseInsensitiveCompare(existing, trimmedName) == 0) {
                validation.errors.push_back("A server named " + inQuotes(trimmedName) + " already exists.");
                break;
            }
        }
    }
    if (trimmedCommand.empty()) {
        validation.errors.push_back("Command or URL is required.");
        return validation;
    }
    // Must come before the executable lookup: an install command starts with a program name and
    // would otherwise be checked as if it were the server.
    if (InstallCommandParser::verbAndTokens(trimmedCommand) || trimmedCommand.find("--add-mcp") != std::string::npos) {
        validateInstallCommand(trimmedCommand, validation);
        return validation;
    }
    // Lowercased for the prefix test only; the URL parser gets the text as typed.
    const std::string lower = Text::lowercased(trimmedCommand);
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) {
        validateRemoteURL(trimmedCommand, validation);
    } else {
        validateExecutable(trimmedCommand, home, searchPath, validation);
    }
    return validation;
}

} // namespace velmo::ServerDraftValidator
