/*
 * Reads the settings file once into a JSON object and answers lookups from that copy. Each failure
 * in read leaves the default empty object, so lookups then simply find nothing.
 */
#include "libraries/SettingsFileStrings.h"

#include "platform/FileIO.h"
#include "platform/JSONDepth.h"

namespace velmo {

SettingsFileStrings SettingsFileStrings::read(const std::filesystem::path& settingsFile) {
    SettingsFileStrings settings;
    std::optional<std::string> bytes;
    try {
        bytes = FileIO::readTextIfExists(settingsFile);
    } catch (const std::exception&) {
        return settings;
    }
    if (!bytes) return settings;
    auto document = JSONDepth::parseBoundedOrDiscarded(*bytes);
    // Arrays, plain values and discarded input are ignored, which keeps document_ an object for
    // both lookups.
    if (document.is_object()) settings.document_ = std::move(document);
    return settings;
}

bool SettingsFileStrings::contains(std::string_view key) const { return document_.contains(key); }

std::optional<std::string> SettingsFileStrings::text(std::string_view key) const {
    const auto member = document_.find(key);
    if (member == document_.end() || !member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

} // namespace velmo
