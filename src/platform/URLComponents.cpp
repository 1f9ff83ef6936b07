/*
 * Splits URLs into parts and puts them back together through libcurl's URL API, with
 * percent-coding and a loopback test beside it. parse loads the text into a short-lived handle and
 * copies each part out; text does the reverse with a fresh handle, so no libcurl state outlives a
 * call. Parts stay percent-encoded throughout, and a caller wanting plain bytes passes them to
 * percentDecoded after splitting, so that an escaped "&" or "=" cannot be taken for a delimiter.
 */
#include "platform/URLComponents.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <memory>

namespace velmo {
namespace {

// Frees the handle on each way out of a function. curl_url gives null when memory runs out, which
// callers check before use; the cleanup accepts null.
struct URLHandle {
    CURLU* handle = curl_url();
    ~URLHandle() { curl_url_cleanup(handle); }
};

std::optional<std::string> part(CURLU* url, CURLUPart which) {
    char* value = nullptr;
    // An absent part makes libcurl return an error code, which becomes nullopt. Flags of 0 leave
    // the percent-encoding in place.
    if (curl_url_get(url, which, &value, 0) != CURLUE_OK || !value) return std::nullopt;
    std::string text(value);
    // libcurl allocated the string, so it is released with curl_free once copied.
    curl_free(value);
    return text;
}

int hexValue(char character) {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return -1;
}

bool set(CURLU* url, CURLUPart which, const std::optional<std::string>& value) {
    // An absent part counts as success and simply stays unset in the fresh handle.
    if (!value) return true;
    return curl_url_set(url, which, value->c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
}

} // namespace

std::optional<URLComponents> URLComponents::parse(std::string_view text, MissingScheme missingScheme) {
    URLHandle url;
    if (!url.handle) return std::nullopt;
    std::string copy(text);
    // libcurl takes a C string and would silently stop at an embedded NUL, accepting only the
    // front of the text.
    if (copy.find('\0') != std::string::npos) return std::nullopt;
    const unsigned int flags =
        CURLU_NON_SUPPORT_SCHEME | (missingScheme == MissingScheme::guessed ? CURLU_GUESS_SCHEME : 0);
    if (curl_url_set(url.handle, CURLUPART_URL, copy.c_str(), flags) != CURLUE_OK) {
        return std::nullopt;
    }
    URLComponents out;
    // libcurl reads "http:///path" as the host "path"; an empty authority
    // means no host.
    size_t separator = copy.find("://");
    bool emptyAuthority = separator != std::string::npos &&
                          (separator + 3 == copy.size() || copy[separator + 3] == '/');
    out.scheme = part(url.handle, CURLUPART_SCHEME).value_or("");
    out.user = part(url.handle, CURLUPART_USER);
    out.password = part(url.handle, CURLUPART_PASSWORD);
    out.host = emptyAuthority ? "" : part(url.handle, CURLUPART_HOST).value_or("");
    out.port = part(url.handle, CURLUPART_PORT);
    out.path = part(url.handle, CURLUPART_PATH).value_or("/");
    out.query = part(url.handle, CURLUPART_QUERY);
    out.fragment = part(url.handle, CURLUPART_FRAGMENT);
    return out;
}

std::vector<std::pair<std::string, std::optional<std::string>>> URLComponents::queryItems() const {
    std::vector<std::pair<std::string, std::optional<std::string>>> items;
    if (!query) return items;
    size_t start = 0;
    // "a=1&b&c=x=y" gives "a" with "1", "b" with no value and "c" with "x=y", as only the first
    // "=" splits. Empty items are kept: "a&&b" has one with an empty name in the middle, and an
    // empty query gives a single such item.
    while (start <= query->size()) {
        size_t end = query->find('&', start);
        if (end == std::string::npos) end = query->size();
        std::string item = query->substr(start, end - start);
        size_t equals = item.find('=');
        if (equals == std::string::npos) items.emplace_back(item, std::nullopt);
        else items.emplace_back(item.substr(0, equals), item.substr(equals + 1));
        start = end + 1;
    }
    return items;
}

std::optional<std::string> URLComponents::text() const {
    URLHandle url;
    if (!url.handle) return std::nullopt;
    // The parts go in without a request to encode them, so they must already be escaped. The first
    // one libcurl refuses ends the attempt.
    if (!set(url.handle, CURLUPART_SCHEME, scheme) || !set(url.handle, CURLUPART_USER, user) ||
        !set(url.handle, CURLUPART_PASSWORD, password) || !set(url.handle, CURLUPART_HOST, host) ||
        !set(url.handle, CURLUPART_PORT, port) || !set(url.handle, CURLUPART_PATH, path) ||
        !set(url.handle, CURLUPART_QUERY, query) || !set(url.handle, CURLUPART_FRAGMENT, fragment)) {
        return std::nullopt;
    }
    return part(url.handle, CURLUPART_URL);
}

bool URLComponents::isLoopbackHost(std::string_view host) {
    std::string lowered(host);
    for (char& character : lowered) character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    if (lowered == "localhost" || lowered == "[::1]" || lowered == "::1") return true;
    // 127.0.0.0/8 in dotted-quad form only; libcurl has already normalised
    // other spellings of IPv4 addresses.
    unsigned parts[4];
    char tail = 0;
    return std::sscanf(lowered.c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) == 4 &&
           parts[0] == 127 && parts[1] < 256 && parts[2] < 256 && parts[3] < 256;
}

std::string URLComponents::percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        // Both digits must lie within the text: "%41" passes with 2 < 3, while "%4" fails and is
        // copied as it is.
        if (text[index] == '%' && index + 2 < text.size()) {
            const int high = hexValue(text[index + 1]), low = hexValue(text[index + 2]);
            if (high >= 0 && low >= 0) {
                // "%41" gives 4 * 16 + 1 = 65, the letter "A". The two digits are then skipped and
                // the loop steps on, so output is not decoded again: "%2541" becomes "%41".
                decoded += static_cast<char>(high * 16 + low);
                index += 2;
                continue;
            }
        }
        decoded += text[index];
    }
    return decoded;
}

std::string URLComponents::percentEncoded(std::string_view bytes, bool (*isKept)(unsigned char byte)) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(bytes.size());
    for (const char character : bytes) {
        // Without the cast a byte above 0x7F could be negative and index outside the digit table.
        // 0xE9 gives digits 14 and 9, written "%E9".
        const auto byte = static_cast<unsigned char>(character);
        if (isKept(byte)) {
            encoded += character;
        } else {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0x0F];
        }
    }
    return encoded;
}

// Has the signature percentEncoded expects for `isKept`. It rejects "%", which is then written
// "%25", so percentDecoded restores the original bytes exactly. Bytes above 0x7F are rejected too,
// so UTF-8 text is escaped byte by byte.
bool URLComponents::isUnreserved(unsigned char byte) {
    const bool isLetterOrDigit = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
    return isLetterOrDigit || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

} // namespace velmo
