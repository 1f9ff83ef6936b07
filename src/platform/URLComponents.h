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

    // Whether text without a scheme ("example.com/x") is read as a URL of
    // the scheme libcurl guesses from it, as a user would mean it.
    enum class MissingScheme { refused, guessed };

    // Any scheme is accepted; none when the text is not an absolute URL.
    static std::optional<URLComponents> parse(std::string_view text,
                                              MissingScheme missingScheme = MissingScheme::refused);

    // The query's "name=value" items split at "&" (not decoded).
    std::vector<std::pair<std::string, std::optional<std::string>>> queryItems() const;

    // Back to text; none when the parts do not form a URL.
    std::optional<std::string> text() const;

    // A host and nothing after it but "/": no user, password, query or
    // fragment, what a setting naming a server's origin may hold.
    bool isOriginOnly() const {
        return !host.empty() && !user && !password && !query && !fragment && path == "/";
    }

    bool isLoopbackHost() const { return isLoopbackHost(host); }
    // localhost, 127.0.0.0/8 in dotted-quad form, [::1] and ::1, in any
    // letter case: the hosts credentials may be sent to over plain http.
    static bool isLoopbackHost(std::string_view host);

    // "%XX" sequences turned into their bytes; a "%" without two hexadecimal
    // digits after it stays as it is, and so does "+".
    static std::string percentDecoded(std::string_view text);

    // Every byte for which `isKept` is false written as "%XX", with
    // upper-case hexadecimal digits.
    static std::string percentEncoded(std::string_view bytes, bool (*isKept)(unsigned char byte));
    // ASCII letters and digits and "-._~": what RFC 3986 never escapes.
    static bool isUnreserved(unsigned char byte);
};

} // namespace velmo
