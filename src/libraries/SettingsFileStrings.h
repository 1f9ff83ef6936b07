#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// The user's settings file (settings.json) as the settings read once at
// start-up see it: a missing, unreadable or invalid file holds nothing.
class SettingsFileStrings {
public:
    static SettingsFileStrings read(const std::filesystem::path& settingsFile);

    // Whether the file names the setting at all, whatever its value.
    bool contains(std::string_view key) const;
    // The setting's value when it is a string.
    std::optional<std::string> text(std::string_view key) const;

private:
    nlohmann::json document_ = nlohmann::json::object();
};

} // namespace velmo
