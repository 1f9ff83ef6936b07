#include "platform/JSONText.h"

#include "platform/JSONDepth.h"
#include "platform/UserFacingError.h"

namespace velmo::JSONText {
namespace {

// Every "/" in serialised JSON stands inside a string, so escaping them in
// the text is the same as escaping them in each string.
std::string escapeSlashes(std::string text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '/') out += '\\';
        out += c;
    }
    return out;
}

std::string serialise(const nlohmann::json& value, int indent, Slashes slashes) {
    std::string text = value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
    return slashes == Slashes::escaped ? escapeSlashes(std::move(text)) : text;
}

} // namespace

std::string pretty(const nlohmann::json& value, Slashes slashes) {
    return serialise(value, 2, slashes);
}

std::string compact(const nlohmann::json& value, Slashes slashes) {
    return serialise(value, -1, slashes);
}

nlohmann::json parse(std::string_view text, std::string_view what) {
    try {
        return JSONDepth::parseBounded(text);
    } catch (const nlohmann::json::exception& error) {
        throw UserFacingError(std::string(what) + " is not valid JSON: " + error.what());
    }
}

} // namespace velmo::JSONText
