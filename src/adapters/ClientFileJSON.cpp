#include "adapters/ClientFileJSON.h"

#include "platform/JSONText.h"
#include "platform/UserFacingError.h"
#include "workspace/JSONConfiguration.h"

#include <nlohmann/json.hpp>

namespace velmo::ClientFileJSON {

nlohmann::json parse(std::string_view bytes, const std::string& clientName) {
    const std::string what = clientName + " configuration";
    nlohmann::json document = JSONText::parse(JSONConfiguration::normalizedBytes(bytes, true), what);
    if (!document.is_object() && !document.is_array())
        throw UserFacingError(what + " is not valid JSON: its top level is neither an object nor an array.");
    return document;
}

} // namespace velmo::ClientFileJSON
