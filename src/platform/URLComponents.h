#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmo {

// The parts of an absolute URL (RFC 3986), as libcurl's URL parser splits
// them. Values are as written (percent-encoding kept).
struct URLComponents {
    std::string scheme;                  // lower-case
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::string host;                    // empty when the URL has none
    std::optional<std::string> port;
    std::string path;                    // "/" at least
    std::optional<std::string> query;    // without "?"
    std::optional<std::string> fragment; // without "#"

    // Any scheme is accepted; none when the text is not an absolute URL.
    static std::optional<URLComponents> parse(std::string_view text);

    // The query's "name=value" items split at "&" (not decoded).
    std::vector<std::pair<std::string, std::optional<std::string>>> queryItems() const;

    // Back to text; none when the parts do not form a URL.
    std::optional<std::string> text() const;

    bool isLoopbackHost() const;  // localhost, 127.0.0.0/8, [::1]

    // "%XX" sequences turned into their bytes; a "%" without two hexadecimal
    // digits after it stays as it is, and so does "+".
    static std::string percentDecoded(std::string_view text);
};

} // namespace velmo
