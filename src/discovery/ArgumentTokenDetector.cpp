/*
 * Scans an argument list once, left to right, for values that look like credentials. An argument
 * starting with a dash is judged by its flag name, with the value taken from after its equals sign
 * or from the next argument. Other arguments are tried against the vendor prefixes. Whichever way
 * a value is found, it must also pass isSecretishValue.
 */
#include "discovery/ArgumentTokenDetector.h"

#include "platform/Text.h"

#include <array>

namespace velmo {
namespace {

// The documented public prefixes of well-known credential formats, in the
// order they are tried: AI providers' secret keys, Supabase, GitHub classic,
// OAuth, user-to-server, server-to-server and fine-grained tokens, GitLab,
// Slack bot, user and session tokens, Notion, Figma, AWS access key ids.
constexpr std::array<std::string_view, 14> vendorPrefixes{
    "sk-", "sbp_", "ghp_", "gho_", "ghu_", "ghs_", "github_pat_",
    "glpat-", "xoxb-", "xoxp-", "xoxs-", "ntn_", "figd_", "AKIA",
};

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Counts Unicode scalars, as the length rule is about characters, not bytes.
size_t characterCount(std::string_view text) {
    size_t count = 0;
    for (unsigned char byte : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so "é", two bytes
        // long, counts as one.
        if ((byte & 0xC0) != 0x80) ++count;
    }
    return count;
}

} // namespace

// A flag made only of dashes gives an empty label.
std::string ArgumentTokenDetector::normalizedFlagLabel(std::string_view flag) {
    size_t start = flag.find_first_not_of('-');
    std::string label(start == std::string_view::npos ? "" : flag.substr(start));
    for (char& c : label) {
        if (c == '-') c = '_';
    }
    return Text::lowercased(label);
}

bool ArgumentTokenDetector::isSecretishValue(std::string_view value) {
    std::string trimmed = Text::trimmed(value);
    // A "${" marks a reference to a variable rather than the credential itself, and a slash
    // suggests a path or an address.
    return !trimmed.empty() && trimmed.find("${") == std::string::npos && characterCount(value) >= 8 &&
           value.find('/') == std::string_view::npos && !value.starts_with('-');
}

bool ArgumentTokenDetector::isSensitiveLabel(std::string_view label) const {
    // The location suffixes are tested first, so "token_file" is turned down whatever the name
    // rule says of it.
    if (endsWith(label, "_path") || endsWith(label, "_file") || endsWith(label, "_dir")) return false;
    return discovery.isSensitiveName(std::string(label));
}

std::vector<ArgumentTokenDetector::Match> ArgumentTokenDetector::matches(const std::vector<std::string>& in) const {
    std::vector<Match> found;
    // A command line that starts with this worker mode is not scanned at all.
    if (in.empty() || in.front() == "--launch-mcp") return found;
    for (size_t index = 0; index < in.size(); ++index) {
        const std::string& argument = in[index];
        if (argument.starts_with('-')) {
            size_t equals = argument.find('=');
            if (equals != std::string::npos) {
                std::string flag = argument.substr(0, equals);
                std::string value = argument.substr(equals + 1);
                if (isSensitiveLabel(normalizedFlagLabel(flag)) && isSecretishValue(value)) {
                    found.push_back({static_cast<int>(index), flag, true, value});
                }
                // A flag with an equals sign is settled here, matched or not, and never takes the
                // next argument as its value.
                continue;
            }
            if (isSensitiveLabel(normalizedFlagLabel(argument)) && index + 1 < in.size() &&
                isSecretishValue(in[index + 1])) {
                found.push_back({static_cast<int>(index + 1), argument, false, in[index + 1]});
                // Steps over the value, which would otherwise be reported a second time if it also
                // has a vendor prefix.
                ++index;
                continue;
            }
        }
        for (std::string_view prefix : vendorPrefixes) {
            if (!argument.starts_with(prefix)) continue;
            if (isSecretishValue(argument)) found.push_back({static_cast<int>(index), std::nullopt, false, argument});
            break;
        }
    }
    return found;
}

} // namespace velmo
