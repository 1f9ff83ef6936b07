#include "adapters/EjectMerge.h"

#include "adapters/JSONTopLevelSectionRewriter.h"
#include "platform/FileIO.h"
#include "workspace/JSONConfiguration.h"

#include <nlohmann/json.hpp>

namespace velmo::EjectMerge {
namespace {

using JSON = nlohmann::json;

// The root object of a client file, or none when it does not parse as one.
std::optional<JSON> parsedRoot(std::string_view bytes) {
    JSON root = JSON::parse(JSONConfiguration::normalizedBytes(bytes, true), nullptr, false);
    if (!root.is_object()) {
        return std::nullopt;
    }
    return root;
}

JSON section(const JSON& root, std::string_view name) {
    const auto member = root.find(name);
    return member != root.end() && member->is_object() ? *member : JSON::object();
}

// Length of the well-formed UTF-8 sequence at `index`, or 0.
std::size_t sequenceLength(std::string_view bytes, std::size_t index) {
    const auto lead = static_cast<unsigned char>(bytes[index]);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (std::size_t offset = 1; offset < length; ++offset) {
        if (index + offset >= bytes.size()) {
            return 0;
        }
        const auto byte = static_cast<unsigned char>(bytes[index + offset]);
        if (byte < low || byte > high) {
            return 0;
        }
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

// The text with every ill-formed byte replaced by U+FFFD. Comments may hold
// such bytes, since the parse never looks at them.
std::string replacingInvalidUTF8(std::string_view bytes) {
    if (FileIO::isValidUTF8(bytes)) {
        return std::string(bytes);
    }
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t index = 0; index < bytes.size();) {
        const std::size_t length = sequenceLength(bytes, index);
        if (length == 0) {
            text += "\xEF\xBF\xBD";
            ++index;
        } else {
            text += bytes.substr(index, length);
            index += length;
        }
    }
    return text;
}

} // namespace

std::optional<std::string> json(const std::optional<std::string>& original, std::string_view current,
                                std::string_view sectionName, const std::set<std::string>& managedNames) {
    std::optional<JSON> currentRoot = parsedRoot(current);
    if (!currentRoot) {
        return original;
    }
    std::optional<JSON> originalRoot = original ? parsedRoot(*original) : JSON::object();
    if (!originalRoot) {
        return original;
    }

    JSON merged = section(*originalRoot, sectionName);
    const JSON currentSection = section(*currentRoot, sectionName);
    bool userAddedServers = false;
    for (const auto& [name, entry] : currentSection.items()) {
        if (!merged.contains(name) && isAddedByUser(name, entry, managedNames)) {
            merged[name] = entry;
            userAddedServers = true;
        }
    }
    currentRoot->erase(std::string(sectionName));
    originalRoot->erase(std::string(sectionName));
    if (!userAddedServers && *currentRoot == *originalRoot) {
        // Nothing of the user's to keep: the captured bytes as they were,
        // or no file when there was none.
        return original;
    }
    return JSONTopLevelSectionRewriter::replacingObject(sectionName, merged, replacingInvalidUTF8(current));
}

} // namespace velmo::EjectMerge
