/*
 * Takes URLs apart and puts them together for the sign-in. The two "written" functions search the
 * raw text and so keep its spelling, while the others build on URLComponents.
 */
#include "mcp/OAuthURLText.h"

#include <cctype>

namespace velmo::OAuthURLText {

std::optional<std::string> writtenScheme(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string_view scheme = url.substr(0, colon);
    for (char character : scheme) {
        // The cast matters: std::isalnum is undefined for the negative values a plain char can
        // have.
        const auto byte = static_cast<unsigned char>(character);
        if (!std::isalnum(byte) && character != '+' && character != '-' && character != '.') return std::nullopt;
    }
    return std::string(scheme);
}

std::string writtenPath(std::string_view url) {
    const auto authority = url.find("://");
    if (authority == std::string_view::npos) return {};
    const auto start = url.find_first_of("/?#", authority + 3);
    if (start == std::string_view::npos || url[start] != '/') return {};
    const auto end = url.find_first_of("?#", start);
    return std::string(url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string origin(const URLComponents& url) {
    return url.scheme + "://" + url.host + (url.port ? ":" + *url.port : "");
}

std::optional<std::string> replacingPath(const URLComponents& url, std::string path, bool keepQuery) {
    URLComponents changed = url;
    changed.path = std::move(path);
    if (!keepQuery) changed.query.reset();
    return changed.text();
}

std::string queryValueEncoded(std::string_view text) {
    return URLComponents::percentEncoded(text, URLComponents::isUnreserved);
}

} // namespace velmo::OAuthURLText
