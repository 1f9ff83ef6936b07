#include "platform/PlatformTerms.h"

#include <array>
#include <fstream>
#include <regex>
#include <utility>

namespace velmo::PlatformTerms {
namespace {

// Longer phrases first, so "macOS Keychain" is not turned into "macOS keyring".
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> replacements{{
    {"macOS Keychain", "system keyring"},
    {"Keychain", "keyring"},
    {"Finder", "file manager"},
    {"System Settings", "system settings"},
    {"this Mac", "this computer"},
    {"the Mac", "this computer"},
    {"\u2318", "Ctrl+"},
    {"Option-", "Alt-"},
    {"Option+", "Alt+"},
}};

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

std::string localize(std::string_view text) {
    std::string out(text);
    for (const auto& [from, to] : replacements) replaceAll(out, from, to);
    // "macOS 15" and the like name the running system.
    static const std::regex versionedSystem(R"(macOS \d+(\.\d+)*)");
    if (out.find("macOS") != std::string::npos) out = std::regex_replace(out, versionedSystem, operatingSystemName());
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
        if (!value.empty()) return value;
    }
    return "Linux";
}

} // namespace velmo::PlatformTerms
