/*
 * Finds the password and the credential query values written in a URL and reports each as a byte
 * range. in() cuts the text at "://" and at the end of the authority, looks for the password
 * there, then hands the query to appendQueryCredentials. Both add their offsets to the start of
 * the piece they search, so the ranges count from the start of the whole text. Values are decoded
 * just for the test whether they are references.
 */
#include "workspace/URLCredentials.h"

#include "platform/URLComponents.h"
#include "workspace/CredentialNames.h"

#include <algorithm>

namespace velmo::URLCredentials {
namespace {

// A value that only refers to a secret ("${TOKEN}", written plain or with
// percent escapes) is none itself.
bool isCredentialValue(std::string_view value) {
    return !value.empty() && !CredentialNames::isReference(URLComponents::percentDecoded(value));
}

void appendQueryCredentials(std::string_view text, std::size_t queryStart, std::size_t queryEnd,
                            std::vector<Credential>& found) {
    for (std::size_t start = queryStart; start < queryEnd;) {
        // The min covers the last parameter, where find gives npos, and an '&' that stands behind
        // the fragment's '#'.
        const std::size_t end = std::min(text.find('&', start), queryEnd);
        const std::string_view parameter = text.substr(start, end - start);
        const std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos && isCredentialValue(parameter.substr(equals + 1)) &&
            CredentialNames::holdsCredential(parameter.substr(0, equals)))
            found.push_back({std::string(parameter.substr(0, equals)), start + equals + 1, end});
        start = end + 1;
    }
}

} // namespace

std::vector<Credential> in(std::string_view text) {
    std::vector<Credential> found;
    const std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos) return found;
    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t authorityEnd = std::min(text.find_first_of("/?#", authorityStart), text.size());
    const std::string_view authority = text.substr(authorityStart, authorityEnd - authorityStart);
    const std::size_t userEnd = authority.rfind('@');
    if (userEnd != std::string_view::npos) {
        const std::size_t colon = authority.substr(0, userEnd).find(':');
        if (colon != std::string_view::npos && isCredentialValue(authority.substr(colon + 1, userEnd - colon - 1)))
            found.push_back({"password", authorityStart + colon + 1, authorityStart + userEnd});
    }
    const std::size_t queryStart = text.find('?', authorityEnd);
    if (queryStart != std::string_view::npos)
        appendQueryCredentials(text, queryStart + 1, std::min(text.find('#', queryStart), text.size()), found);
    return found;
}

} // namespace velmo::URLCredentials
