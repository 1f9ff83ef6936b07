#include "workspace/LaunchLineMask.h"

#include "platform/Text.h"
#include "workspace/CredentialNames.h"
#include "workspace/URLPassword.h"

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

// The scheme of an Authorization value ("Authorization: Bearer sk-…"),
// which the credential follows.
bool isAuthorizationScheme(std::string_view word) {
    const std::string lowered = Text::lowercased(word);
    return lowered == "bearer" || lowered == "basic" || lowered == "token";
}

// The query of a URL with the values of its credential parameters masked
// ("a=1&token=••••").
std::string withCredentialParametersMasked(std::string_view query) {
    std::string shown;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view parameter = query.substr(start, end - start);
        const std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos && namesCredential(parameter.substr(0, equals))) {
            shown += parameter.substr(0, equals + 1);
            shown += mask;
        } else {
            shown += parameter;
        }
        if (end == query.size()) return shown;
        shown += '&';
        start = end + 1;
    }
}

// A URL's password ("postgresql://admin:••••@db/app") and the values of its
// credential query parameters masked where they stand, the rest of the word
// as written.
std::string withURLCredentialsMasked(std::string_view word) {
    std::string shown(word);
    std::size_t maskedFrom = 0;
    if (const auto password = URLPassword::in(word)) {
        shown.replace(password->start, password->end - password->start, mask);
        maskedFrom = password->start + mask.size();
    }
    const std::size_t queryStart = shown.find('?', maskedFrom);
    if (queryStart == std::string::npos) return shown;
    const std::size_t queryEnd = std::min(shown.find('#', queryStart), shown.size());
    return shown.substr(0, queryStart + 1) +
           withCredentialParametersMasked(std::string_view(shown).substr(queryStart + 1, queryEnd - queryStart - 1)) +
           shown.substr(queryEnd);
}

} // namespace

std::string masked(std::string_view line) {
    std::string shown;
    bool maskNext = false;
    for (const std::string& word : Text::splitDroppingEmpty(line, ' ')) {
        std::string produced = word;
        const auto equals = word.find('=');
        const auto schemeEnd = word.find("://");
        const bool credentialFlag = equals == std::string::npos && !holdsASlash(word) && namesCredential(word);
        if (maskNext) {
            // The word after a credential name is its value, masked. Another
            // credential flag in its place ("--secret --api-key k") is shown
            // and passes the mask on to its own value; so does the scheme of
            // an Authorization value ("Authorization: Bearer k").
            const bool passesTheMaskOn = (credentialFlag && word.starts_with('-')) || isAuthorizationScheme(word);
            if (!passesTheMaskOn) produced = mask;
            maskNext = passesTheMaskOn;
        } else if (equals != std::string::npos && equals > 0 && equals < schemeEnd &&
                   namesCredential(word.substr(0, equals))) {
            produced = word.substr(0, equals + 1) + std::string(mask);
        } else if (schemeEnd != std::string::npos) {
            produced = withURLCredentialsMasked(word);
        } else {
            maskNext = credentialFlag;
        }
        if (!shown.empty()) shown += ' ';
        shown += produced;
    }
    return shown;
}

} // namespace velmo::LaunchLineMask
