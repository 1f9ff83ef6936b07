/*
 * Reads the file once into a JSON object in memory, which the getters answer from. Both setters
 * and the removal share one path that edits a copy, writes it out, swaps it in and then tells the
 * observers. An error recorded while loading closes that path for as long as the object lives.
 */
#include "store/JSONFilePreferences.h"

#include "platform/FileIO.h"
#include "platform/JSONText.h"
#include "platform/UserFacingError.h"

#include <exception>

namespace velmo {

JSONFilePreferences::JSONFilePreferences(std::filesystem::path file) : file_(std::move(file))
{
    // Nothing thrown in here leaves the constructor; values_ stays the empty object, so the
    // getters still work.
    try {
        const auto text = FileIO::readTextIfExists(file_);
        if (!text)
            return;
        auto values = JSONText::parse(*text, file_.string());
        if (!values.is_object()) {
            loadError_ = file_.string() + " does not hold a JSON object.";
            return;
        }
        values_ = std::move(values);
    } catch (const std::exception& error) {
        loadError_ = error.what();
    }
}

std::optional<bool> JSONFilePreferences::boolValue(std::string_view key) const
{
    const auto found = values_.find(key);
    // No conversion is made: the string "true" under this key gives none.
    if (found == values_.end() || !found->is_boolean())
        return std::nullopt;
    return found->get<bool>();
}

std::optional<std::string> JSONFilePreferences::stringValue(std::string_view key) const
{
    const auto found = values_.find(key);
    if (found == values_.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

void JSONFilePreferences::setBool(std::string_view key, bool value)
{
    store(key, nlohmann::json(value));
}

void JSONFilePreferences::setString(std::string_view key, std::string_view value)
{
    store(key, nlohmann::json(std::string(value)));
}

void JSONFilePreferences::remove(std::string_view key)
{
    store(key, std::nullopt);
}

Preferences::ObserverID JSONFilePreferences::addObserver(std::function<void(const std::string& key)> observer)
{
    return observers_.add(std::move(observer));
}

void JSONFilePreferences::removeObserver(ObserverID id)
{
    observers_.remove(id);
}

// The file is written before the value counts as kept, so a failed write
// changes nothing.
void JSONFilePreferences::store(std::string_view key, std::optional<nlohmann::json> value)
{
    if (loadError_)
        throw UserFacingError(*loadError_);
    auto next = values_;
    const std::string name(key);
    if (value)
        next[name] = std::move(*value);
    else
        next.erase(name);
    // Setting the value already held, or removing an absent key, ends here: no write, no
    // notification.
    if (next == values_)
        return;
    FileIO::writeAtomically(file_, JSONText::pretty(next) + "\n", 0600);
    values_ = std::move(next);
    // Told last, so an observer that reads the key back gets the new value.
    observers_.notify(name);
}

} // namespace velmo
