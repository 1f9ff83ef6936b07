/*
 * Builds entries of a prompt's history and converts them to and from JSON. The constructor trims
 * label and note but moves the body in untouched, and fromJSON works around that trimming so that
 * stored texts survive a round trip.
 */
#include "workspace/PromptVersion.h"

#include "platform/Text.h"

namespace velmo {

PromptVersion::PromptVersion(UUID id, std::string_view label, std::string body, std::string_view note,
                             Dates::TimePoint createdAt)
    : id(id), label(Text::trimmed(label)), body(std::move(body)), note(Text::trimmed(note)), createdAt(createdAt)
{
}

nlohmann::json PromptVersion::toJSON(const JSONEncoder& encoder) const
{
    return nlohmann::json{
        {"id", JSONCoding<UUID>::encode(id, encoder)},
        {"label", label},
        {"body", body},
        {"note", note},
        {"createdAt", encoder.encodeDate(createdAt)},
    };
}

PromptVersion PromptVersion::fromJSON(const nlohmann::json& json, const JSONDecoder& decoder)
{
    using JSONFields::required;
    const auto& object = JSONFields::requireObject(json, "The prompt version");
    // The body can pass through the constructor because it is not trimmed there; label and note
    // start empty and are assigned below.
    PromptVersion version(required<UUID>(object, "id", decoder), {}, required<std::string>(object, "body", decoder),
                          {}, required<Dates::TimePoint>(object, "createdAt", decoder));
    version.label = required<std::string>(object, "label", decoder);
    version.note = required<std::string>(object, "note", decoder);
    return version;
}

} // namespace velmo
