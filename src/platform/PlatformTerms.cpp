/*
 * Rewords macOS texts for Linux by running an ordered table of phrase replacements and then
 * swapping versioned system names for the distribution's name. A sentence with holes is reworded
 * before its values are inserted, which is what keeps user data out of the replacements.
 */
#include "platform/PlatformTerms.h"

#include <array>
#include <cctype>
#include <fstream>
#include <regex>
#include <utility>

namespace velmo::PlatformTerms {
namespace {

// Longer phrases first, so "macOS Keychain" is not turned into "macOS keyring".
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> replacements{{
    {"macOS Keychain", "system keyring"},
    {"Keychain", "keyring"},
    {"Finder", "file manager"},
    {"System Settings", "system settings"},
    {"this Mac", "this computer"},
    {"the Mac", "this computer"},
    // Shortcuts in Linux form: "\u2318K" is "Ctrl+K", "Option-Space" "Alt+Space".
    {"\u2318", "Ctrl+"},
    {"\u2325", "Alt+"},
    {"\u21E7", "Shift+"},
    {"\u2303", "Ctrl+"},
    {"Option-", "Alt+"},
    {"Option+", "Alt+"},
}};

// A replacement that opens the text or a sentence keeps the capital there
// ("Keychain access" becomes "Keyring access", not "keyring access").
bool opensSentence(const std::string& text, size_t at) {
    if (at == 0) return true;
    // Position 0 was handled above, so at - 1 cannot wrap around. Only blanks are skipped, and
    // text made of blanks alone still counts as a beginning.
    size_t before = text.find_last_not_of(' ', at - 1);
    return before == std::string::npos || text[before] == '.' || text[before] == '!' || text[before] == '?' ||
           text[before] == '\n';
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement is never scanned again for the
    // same phrase.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        // Decided before the replacement, while `at` still points at the old phrase. "this Mac"
        // starts in lower case and therefore stays lower case even at the start of a text.
        const bool capital = opensSentence(text, at) && std::isupper(static_cast<unsigned char>(from.front()));
        text.replace(at, from.size(), to);
        if (capital) text[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
    }
}

} // namespace

std::string localize(std::string_view text) {
    std::string out(text);
    for (const auto& [from, to] : replacements) replaceAll(out, from, to);
    // "macOS 15" and the like name the running system.
    static const std::regex versionedSystem(R"(macOS \d+(\.\d+)*)");
    // The plain search spares texts without the word the regex and the reading of /etc/os-release.
    // "macOS 15.1" is replaced as a whole, a bare "macOS" stays.
    if (out.find("macOS") != std::string::npos) out = std::regex_replace(out, versionedSystem, operatingSystemName());
    return out;
}

std::string sentence(std::string_view pattern, std::initializer_list<std::string_view> values) {
    const std::string localized = localize(pattern);
    std::string out;
    auto value = values.begin();
    std::size_t from = 0;
    // Stops at whichever runs out first: surplus holes stay as "{}", surplus values are dropped.
    for (std::size_t hole = localized.find("{}"); hole != std::string::npos && value != values.end();
         hole = localized.find("{}", from)) {
        out.append(localized, from, hole - from);
        out.append(*value++);
        // Continuing behind the hole in the pattern, not in the output, means a value that
        // contains "{}" is not filled in turn.
        from = hole + 2;
    }
    out.append(localized, from);
    return out;
}

std::string operatingSystemName() {
    std::ifstream release("/etc/os-release");
    std::string line;
    while (std::getline(release, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string value = line.substr(12);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        // An empty name does not end the scan; without a later usable line the result is "Linux".
        if (!value.empty()) return value;
    }
    return "Linux";
}

} // namespace velmo::PlatformTerms
