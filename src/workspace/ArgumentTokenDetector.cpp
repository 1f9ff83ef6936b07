/*
 * Scans a server's argument list from front to back and records where literal credentials stand.
 * An argument beginning with a dash is tried first as an inline pair, then as a flag whose value
 * follows; the rest are checked against the vendor prefixes. Flags are normalised before their
 * label is judged, and a match of any kind also needs a value that isSecretishValue accepts.
 */
#include "workspace/ArgumentTokenDetector.h"

#include "platform/Text.h"
#include "workspace/CredentialNames.h"

#include <algorithm>
#include <array>

namespace velmo {
namespace {

// The documented prefixes of well-known credential formats, tried in order
// and compared case-sensitively.
constexpr std::array<std::string_view, 14> vendorPrefixes = {
    "sk-",         // AI model providers' secret keys
    "sbp_",        // Supabase personal access tokens
    "ghp_",        // GitHub personal access tokens (classic)
    "gho_",        // GitHub OAuth access tokens
    "ghu_",        // GitHub user-to-server tokens
    "ghs_",        // GitHub server-to-server tokens
    "github_pat_", // GitHub fine-grained personal access tokens
    "glpat-",      // GitLab personal access tokens
    "xoxb-",       // Slack bot tokens
    "xoxp-",       // Slack user tokens
    "xoxs-",       // Slack session tokens
    "ntn_",        // Notion integration tokens
    "figd_",       // Figma personal access tokens
    "AKIA",        // AWS access key identifiers
};

// Written with underscores because matches passes normalised labels: "--token-file" has become
// "token_file" by the time it is compared.
constexpr std::array<std::string_view, 3> pathLikeSuffixes = {"_path", "_file", "_dir"};

// Counts code points by leaving out UTF-8 continuation bytes (binary 10xxxxxx), so accented
// letters do not help a short value reach the minimum of 8: seven "é" take 14 bytes but count as
// 7.
std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

bool startsWithVendorPrefix(std::string_view argument) {
    const auto prefix = std::find_if(vendorPrefixes.begin(), vendorPrefixes.end(),
                                     [&](std::string_view candidate) { return argument.starts_with(candidate); });
    return prefix != vendorPrefixes.end();
}

} // namespace

std::string ArgumentTokenDetector::normalizedFlagLabel(std::string_view flag) {
    const std::size_t start = flag.find_first_not_of('-');
    // A flag of dashes alone, such as "--", gives an empty label; calling substr with npos would
    // throw.
    std::string label(start == std::string_view::npos ? std::string_view() : flag.substr(start));
    std::replace(label.begin(), label.end(), '-', '_');
    return Text::lowercased(label);
}

bool ArgumentTokenDetector::isSecretishValue(std::string_view value) {
    const std::string trimmed = Text::trimmed(value);
    return !trimmed.empty() && !CredentialNames::isReference(trimmed) && characterCount(value) >= 8 &&
           value.find('/') == std::string_view::npos && !value.starts_with('-');
}

bool ArgumentTokenDetector::isSensitiveLabel(std::string_view label) {
    const bool pathLike = std::any_of(pathLikeSuffixes.begin(), pathLikeSuffixes.end(),
                                      [&](std::string_view suffix) { return label.ends_with(suffix); });
    return !pathLike && CredentialNames::isSensitiveName(label);
}

std::vector<ArgumentTokenDetector::Match> ArgumentTokenDetector::matches(
    const std::vector<std::string>& arguments) const {
    std::vector<Match> found;
    if (arguments.empty() || arguments.front() == "--launch-mcp") {
        return found;
    }
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument.starts_with('-')) {
            // The split is at the first '=', so "--token=abc=defgh" gives the flag "--token" and
            // the value "abc=defgh".
            const std::size_t equals = argument.find('=');
            if (equals != std::string::npos) {
                const std::string flag = argument.substr(0, equals);
                const std::string value = argument.substr(equals + 1);
                if (isSensitiveLabel(normalizedFlagLabel(flag)) && isSecretishValue(value)) {
                    found.push_back({index, flag, true, value});
                }
                continue;
            }
            // A following argument that fails the value test is not skipped: the loop looks at it
            // next in its own right, so in "--token --api-key abcd1234" the second flag still gets
            // its turn.
            if (isSensitiveLabel(normalizedFlagLabel(argument)) && index + 1 < arguments.size() &&
                isSecretishValue(arguments[index + 1])) {
                found.push_back({index + 1, argument, false, arguments[index + 1]});
                // Steps past the value as well; otherwise one with a vendor prefix would be found
                // a second time as a bare token.
                ++index;
                continue;
            }
        }
        if (startsWithVendorPrefix(argument) && isSecretishValue(argument)) {
            found.push_back({index, std::nullopt, false, argument});
        }
    }
    return found;
}

} // namespace velmo
