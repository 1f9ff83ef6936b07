#include "platform/URLComponents.h"

#include <curl/curl.h>
#include <memory>

namespace velmo {
namespace {

struct URLHandle {
    CURLU* handle = curl_url();
    ~URLHandle() { curl_url_cleanup(handle); }
};

std::optional<std::string> part(CURLU* url, CURLUPart which) {
    char* value = nullptr;
    if (curl_url_get(url, which, &value, 0) != CURLUE_OK || !value) return std::nullopt;
    std::string text(value);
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
    if (!value) return true;
    return curl_url_set(url, which, value->c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
}

} // namespace

std::optional<URLComponents> URLComponents::parse(std::string_view text) {
    URLHandle url;
    if (!url.handle) return std::nullopt;
    std::string copy(text);
    if (copy.find('\0') != std::string::npos) return std::nullopt;
    if (curl_url_set(url.handle, CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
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
    if (!set(url.handle, CURLUPART_SCHEME, scheme) || !set(url.handle, CURLUPART_USER, user) ||
        !set(url.handle, CURLUPART_PASSWORD, password) || !set(url.handle, CURLUPART_HOST, host) ||
        !set(url.handle, CURLUPART_PORT, port) || !set(url.handle, CURLUPART_PATH, path) ||
        !set(url.handle, CURLUPART_QUERY, query) || !set(url.handle, CURLUPART_FRAGMENT, fragment)) {
        return std::nullopt;
    }
    return part(url.handle, CURLUPART_URL);
}

bool URLComponents::isLoopbackHost() const {
    if (host == "localhost" || host == "[::1]" || host == "::1") return true;
    return host.rfind("127.", 0) == 0 && host.find_first_not_of("0123456789.") == std::string::npos;
}

std::string URLComponents::percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '%' && index + 2 < text.size()) {
            const int high = hexValue(text[index + 1]), low = hexValue(text[index + 2]);
            if (high >= 0 && low >= 0) {
                decoded += static_cast<char>(high * 16 + low);
                index += 2;
                continue;
            }
        }
        decoded += text[index];
    }
    return decoded;
}

} // namespace velmo
