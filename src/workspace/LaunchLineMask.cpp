#include "workspace/LaunchLineMask.h"

#include "platform/Text.h"
#include "workspace/CredentialNames.h"
#include "workspace/URLCredentials.h"

namespace velmo::LaunchLineMask {
namespace {

constexpr std::string_view mask = "••••";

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

// A URL's password ("postgresql://admin:••••@db/app") and the values of its
// credential query parameters masked where they stand, the rest of the word
// as written.
std::string withURLCredentialsMasked(std::string_view word) {
    std::string shown;
    std::size_t copied = 0;
    for (const auto& credential : URLCredentials::in(word)) {
        shown += word.substr(copied, credential.start - copied);
        shown += mask;
        copied = credential.end;
    }
    shown += word.substr(copied);
    return shown;
}

} // namespace

std::string masked(std::string_view line) {
    std::string shown;
    bool maskNext = false;
    for (const std::string& word : Text::splitDroppingEmpty(line, ' ')) {
        std::string produced = word;
        const auto equals = word.find('=');
        const auto schemeEnd = word.find("://");
        const bool credentialFlag = equals == std::string::npos && !holdsASlash(word) && CredentialNames::holdsCredential(word);
        if (maskNext) {
            // The word after a credential name is its value, masked. Another
            // credential flag in its place ("--secret --api-key k") is shown
            // and passes the mask on to its own value; so does the scheme of
            // an Authorization value ("Authorization: Bearer k").
            const bool passesTheMaskOn = (credentialFlag && word.starts_with('-')) || isAuthorizationScheme(word);
            if (!passesTheMaskOn) produced = mask;
            maskNext = passesTheMaskOn;
        } else if (equals != std::string::npos && equals > 0 && equals < schemeEnd &&
                   CredentialNames::holdsCredential(word.substr(0, equals))) {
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
