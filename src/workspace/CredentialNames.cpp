/*
 * Decides by name whether a setting is a credential, and holds small text helpers for reading TOML
 * by line. Name checks share one word list and ignore case.
 */
#include "workspace/CredentialNames.h"

#include "platform/FileIO.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>

namespace velmo::CredentialNames {

namespace {

constexpr std::array<std::string_view, 7> sensitiveWords = {
    "token", "secret", "password", "api_key", "apikey", "authorization", "credential"};

} // namespace

bool isSensitiveName(std::string_view name) {
    const std::string lowered = Text::lowercased(name);
    for (const auto word : sensitiveWords) {
        // A match anywhere counts, so "tokenizer" is sensitive too.
        if (lowered.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool holdsCredential(std::string_view word) {
    // For "--" or an empty word the search returns npos, which min clamps to the size, leaving an
    // empty name.
    std::string name(word.substr(std::min(word.find_first_not_of('-'), word.size())));
    // "--api-key" becomes "api_key", which the word list knows; "api-key" it does not.
    std::replace(name.begin(), name.end(), '-', '_');
    name = Text::lowercased(name);
    for (const std::string_view suffix : {"_path", "_file", "_dir"})
        if (name.ends_with(suffix)) return false;
    return !name.empty() && isSensitiveName(name);
}

bool isReference(std::string_view value) { return value.find("${") != std::string_view::npos; }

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
            // For a = "x#y" # z the cut falls at the second "#", since the first is inside quotes.
            return std::string(line.substr(0, index));
        }
    }
    return std::string(line);
}

bool isBlankConfiguration(std::string_view bytes) {
    return FileIO::isValidUTF8(bytes) && Text::trimmed(bytes).empty();
}

std::vector<std::string> splitTOMLPath(std::string_view path) {
    std::vector<std::string> pieces = Text::splitDroppingEmpty(path, '.');
    // Trimming comes after the split, so a."b.c" gives a, b and c, and a piece of only quotes
    // stays as an empty string.
    for (std::string& piece : pieces) piece = std::string(Text::trimmingCharacters(piece, "\"'"));
    return pieces;
}

} // namespace velmo::CredentialNames
