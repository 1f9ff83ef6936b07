/*
 * Reads look only at the map, while each kind of write, removal included, goes through store(),
 * which refuses, records, applies and notifies in that order. A value is found only under the type
 * it was stored as: a key holding the string "true" gives boolValue nothing.
 */
#include "store/testing/InMemoryPreferences.h"

#include "platform/UserFacingError.h"

namespace velmo {

InMemoryPreferences::InMemoryPreferences(std::map<std::string, Value> values) : values_(values.begin(), values.end()) {}

std::optional<bool> InMemoryPreferences::boolValue(std::string_view key) const
{
    const auto found = values_.find(key);
    if (found == values_.end() || !std::holds_alternative<bool>(found->second))
        return std::nullopt;
    return std::get<bool>(found->second);
}

std::optional<std::string> InMemoryPreferences::stringValue(std::string_view key) const
{
    const auto found = values_.find(key);
    if (found == values_.end() || !std::holds_alternative<std::string>(found->second))
        return std::nullopt;
    return std::get<std::string>(found->second);
}

void InMemoryPreferences::setBool(std::string_view key, bool value)
{
    store(key, Value(value));
}

void InMemoryPreferences::setString(std::string_view key, std::string_view value)
{
    store(key, Value(std::string(value)));
}

void InMemoryPreferences::remove(std::string_view key)
{
    store(key, std::nullopt);
}

Preferences::ObserverID InMemoryPreferences::addObserver(std::function<void(const std::string& key)> observer)
{
    return observers_.add(std::move(observer));
}

void InMemoryPreferences::removeObserver(ObserverID id)
{
    observers_.remove(id);
}

void InMemoryPreferences::store(std::string_view key, std::optional<Value> value)
{
    // Thrown before anything changes, so a refused write leaves no record and notifies nobody.
    if (refusal)
        throw UserFacingError(*refusal);
    const std::string name(key);
    // Recorded before the value is moved from below. Removing an absent key is recorded too.
    writes_.push_back({name, value});
    if (value)
        values_[name] = std::move(*value);
    else
        values_.erase(name);
    // Last, so an observer that reads the key back finds the new state.
    observers_.notify(name);
}

} // namespace velmo
