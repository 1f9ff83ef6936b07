#include "workspace/CredentialNames.h"

#include "platform/FileIO.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>

namespace velmo::CredentialNames {

namespace {

constexpr std::array<std::string_view, 7> sensitiveWords = {
    "token", "secret", "password", "api_key", "apikey", "authorization", "credential"};

std::string_view trimmedQuotes(std::string_view piece) {
    const auto first = piece.find_first_not_of("\"'");
    if (first == std::string_view::npos) return {};
    const auto last = piece.find_last_not_of("\"'");
    return piece.substr(first, last - first + 1);
}

} // namespace

bool isSensitiveName(std::string_view name) {
    const std::string lowered = Text::lowercased(name);
    for (const auto word : sensitiveWords) {
        if (lowered.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string stripTOMLComment(std::string_view line) {
    char openQuote = 0;
    for (std::size_t index = 0; index < line.size(); ++index) {
        const char character = line[index];
        if (openQuote != 0) {
            if (character == openQuote) {
                openQuote = 0;
            }
        } else if (character == '"' || character == '\'') {
            openQuote = character;
        } else if (character == '#') {
            return std::string(line.substr(0, index));
        }
    }
    return std::string(line);
}

bool isBlankConfiguration(std::string_view bytes) {
    return FileIO::isValidUTF8(bytes) && Text::trimmed(bytes).empty();
}

std::vector<std::string> splitTOMLPath(std::string_view path) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('.', start), path.size());
        if (end > start) pieces.emplace_back(trimmedQuotes(path.substr(start, end - start)));
        start = end + 1;
    }
    return pieces;
}

} // namespace velmo::CredentialNames
