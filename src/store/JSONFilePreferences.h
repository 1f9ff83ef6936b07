#pragma once

#include "store/Preferences.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace velmo {

// Preferences kept in one JSON object file, the Linux place of user defaults:
// $XDG_CONFIG_HOME/velmo/settings.json (Paths::settingsFile gives it; the
// caller passes it in). Read once when created; every change rewrites the
// whole file atomically with permissions 0600.
//
// A missing file is an empty set of preferences. A file that cannot be read
// or is not a JSON object is left alone: its values read as absent and
// every change is refused with the reason, so nothing the user had is
// overwritten.
class JSONFilePreferences final : public Preferences {
public:
    explicit JSONFilePreferences(std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }
    // Why the file could not be read, or none.
    const std::optional<std::string>& loadError() const { return loadError_; }

    std::optional<bool> boolValue(std::string_view key) const override;
    std::optional<std::string> stringValue(std::string_view key) const override;
    void setBool(std::string_view key, bool value) override;
    void setString(std::string_view key, std::string_view value) override;
    void remove(std::string_view key) override;
    ObserverID addObserver(std::function<void(const std::string& key)> observer) override;
    void removeObserver(ObserverID id) override;

private:
    void store(std::string_view key, std::optional<nlohmann::json> value);

    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
    std::optional<std::string> loadError_;
    ObserverList<std::string> observers_;
};

} // namespace velmo
