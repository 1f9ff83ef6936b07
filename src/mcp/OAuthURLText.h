#pragma once

#include "platform/URLComponents.h"

#include <optional>
#include <string>
#include <string_view>

// The URL text operations of the sign-in. Addresses are compared as the
// servers wrote them, so these work on the text itself wherever a parser
// would normalise it (letter case of the scheme, an empty path).
namespace velmo::OAuthURLText {

// The scheme exactly as written (before the first ":"); none when the text
// does not start with one.
std::optional<std::string> writtenScheme(std::string_view url);

// The path exactly as written: from the end of the authority to the query or
// fragment; empty for "https://host" and for text that is not a URL.
std::string writtenPath(std::string_view url);

// scheme "://" host [":" port], without a path, query or user part.
std::string origin(const URLComponents& url);

// The URL with its path replaced (and its query dropped unless kept); none
// when the parts do not form a URL.
std::optional<std::string> replacingPath(const URLComponents& url, std::string path, bool keepQuery);

// Every byte but ASCII letters, digits and "-._~" written as "%XX".
std::string queryValueEncoded(std::string_view text);

} // namespace velmo::OAuthURLText
