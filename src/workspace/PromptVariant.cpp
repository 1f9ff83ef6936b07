/*
 * Builds prompt variants with trimmed texts and converts them to and from JSON. Trimming belongs
 * to the constructor, so fromJSON constructs with empty texts and assigns the stored ones
 * afterwards, which keeps a saved text identical when it is read back.
 */
#include "workspace/PromptVariant.h"

#include "platform/Text.h"

namespace velmo {

PromptVariant::PromptVariant(UUID id, std::string_view clientName, std::string_view body, Dates::TimePoint updatedAt)
    : id(id), clientName(Text::trimmed(clientName)), body(Text::trimmed(body)), updatedAt(updatedAt)
{
}

nlohmann::json PromptVariant::toJSON(const JSONEncoder& encoder) const
{
    return nlohmann::json{
        {"id", JSONCoding<UUID>::encode(id, encoder)},
        {"clientName", clientName},
        {"body", body},
        {"updatedAt", encoder.encodeDate(updatedAt)},
    };
}

PromptVariant PromptVariant::fromJSON(const nlohmann::json& json, const JSONDecoder& decoder)
{
    using JSONFields::required;
    const auto& object = JSONFields::requireObject(json, "The prompt variant");
    // Passing the stored texts here would turn "  Hi " into "Hi"; the id and the date are taken
    // over unchanged.
    PromptVariant variant(required<UUID>(object, "id", decoder), {}, {},
                          required<Dates::TimePoint>(object, "updatedAt", decoder));
    // Stored texts are taken as they are; the prompt drops empty ones.
    variant.clientName = required<std::string>(object, "clientName", decoder);
    variant.body = required<std::string>(object, "body", decoder);
    return variant;
}

} // namespace velmo
