#pragma once

#include "store/Preferences.h"

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velmo {

// Preferences held in memory, for tests: starts with the values given,
// records every write, and refuses writes with `refusal` while it is set.
class InMemoryPreferences final : public Preferences {
public:
    using Value = std::variant<bool, std::string>;

    struct Write {
        std::string key;
        std::optional<Value> value; // none: removed

        bool operator==(const Write&) const = default;
    };

    explicit InMemoryPreferences(std::map<std::string, Value> values = {});

    std::optional<bool> boolValue(std::string_view key) const override;
    std::optional<std::string> stringValue(std::string_view key) const override;
    void setBool(std::string_view key, bool value) override;
    void setString(std::string_view key, std::string_view value) override;
    void remove(std::string_view key) override;
    ObserverID addObserver(std::function<void(const std::string& key)> observer) override;
    void removeObserver(ObserverID id) override;

    const std::vector<Write>& writes() const { return writes_; }
    std::optional<std::string> refusal;

private:
    void store(std::string_view key, std::optional<Value> value);

    std::map<std::string, Value, std::less<>> values_;
    std::vector<Write> writes_;
    ObserverList<std::string> observers_;
};

} // namespace velmo
