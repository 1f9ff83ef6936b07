#include "workspace/LaunchLineMask.h"

#include "platform/Text.h"
#include "workspace/CredentialNames.h"

#include <algorithm>

namespace velmo::LaunchLineMask {
namespace {

constexpr std::string_view mask = "••••";

// A flag or variable name that holds a credential: "--api-key",
// "GITHUB_TOKEN", but not "--token-file" (a path to one).
bool namesCredential(std::string_view word) {
    std::string name(word.substr(std::min(word.find_first_not_of('-'), word.size())));
    std::replace(name.begin(), name.end(), '-', '_');
    name = Text::lowercased(name);
    for (const std::string_view suffix : {"_path", "_file", "_dir"})
        if (name.ends_with(suffix)) return false;
    return !name.empty() && CredentialNames::isSensitiveName(name);
}

// A path, a URL or a scoped package ("/srv/token-service/index.js",
// "@acme/secrets-server"): a word that names no flag, whatever it contains,
// so the word after it is shown.
bool holdsASlash(std::string_view word) { return word.find('/') != std::string_view::npos; }

} // namespace

std::string masked(std::string_view line) {
    std::string shown;
    bool maskNext = false;
    for (const std::string& word : Text::splitDroppingEmpty(line, ' ')) {
        std::string produced = word;
        const auto equals = word.find('=');
        const bool credentialFlag = equals == std::string::npos && !holdsASlash(word) && namesCredential(word);
        // The word after a credential flag is its value, masked; another
        // credential flag in its place ("--secret --api-key k") is shown and
        // passes the mask on to its own value.
        if (maskNext && !(credentialFlag && word.starts_with('-'))) {
            produced = mask;
            maskNext = false;
        } else if (equals != std::string::npos && equals > 0 && namesCredential(word.substr(0, equals))) {
            produced = word.substr(0, equals + 1) + std::string(mask);
        } else if (credentialFlag) {
            maskNext = true;
        }
        if (!shown.empty()) shown += ' ';
        shown += produced;
    }
    return shown;
}

} // namespace velmo::LaunchLineMask
