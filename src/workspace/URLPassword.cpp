/*
 * Locates a URL's password by narrowing the text to the authority, then to the user information,
 * and adds the authority's offset back so that the span counts from the start of `text`.
 */
#include "workspace/URLPassword.h"

#include <algorithm>

namespace velmo::URLPassword {

std::optional<Span> in(std::string_view text) {
    const std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t authorityEnd = std::min(text.find_first_of("/?#", authorityStart), text.size());
    const std::string_view authority = text.substr(authorityStart, authorityEnd - authorityStart);
    const std::size_t userEnd = authority.rfind('@');
    if (userEnd == std::string_view::npos) return std::nullopt;
    const std::size_t colon = authority.substr(0, userEnd).find(':');
    if (colon == std::string_view::npos || colon + 1 == userEnd) return std::nullopt;
    return Span{authorityStart + colon + 1, authorityStart + userEnd};
}

} // namespace velmo::URLPassword
