#pragma once

#include "workspace/JSONCoding.h"

#include <cstdint>

namespace velmo {

// The envelope the document stores write around their payload. Keys are
// sorted on output, so "payload" comes before "schemaVersion".
template <typename Payload>
struct VersionedDocument {
    std::int64_t schemaVersion = 1;
    Payload payload;

    nlohmann::json toJSON(const JSONEncoder& encoder) const
    {
        return nlohmann::json{{"payload", JSONCoding<Payload>::encode(payload, encoder)},
                              {"schemaVersion", schemaVersion}};
    }
};

// The envelope as read: the version must be an integer but is not compared
// with anything.
template <typename Payload>
struct VersionedDocumentRead {
    std::int64_t schemaVersion = 0;
    Payload payload;

    static VersionedDocumentRead fromJSON(const nlohmann::json& value, const JSONDecoder& decoder)
    {
        const auto& object = JSONFields::requireObject(value, "The document");
        VersionedDocumentRead document;
        document.schemaVersion = JSONFields::required<std::int64_t>(object, "schemaVersion", decoder);
        if (!object.contains("payload"))
            throw DecodingError("The value \"payload\" is missing.");
        try {
            document.payload = JSONCoding<Payload>::decode(object.at("payload"), decoder);
        } catch (const DecodingError& error) {
            JSONFields::rethrowNamingKey("payload", error);
        }
        return document;
    }
};

} // namespace velmo
