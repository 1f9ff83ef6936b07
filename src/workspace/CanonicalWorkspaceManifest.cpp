/*
 * Converts workspace.json between its text and CanonicalWorkspaceManifest. Writing goes from
 * fileText through toJSON to the encoder, and reading from fromFileText through the parser to
 * fromJSON. Encoder and decoder share the ISO 8601 date strategy, which must stay the same on both
 * sides for updatedAt to read back.
 */
#include "workspace/CanonicalWorkspaceManifest.h"

#include "platform/JSONText.h"
#include "workspace/JSONCoding.h"
#include "workspace/LossyDecodableArray.h"

namespace velmo {

namespace {

const JSONEncoder manifestEncoder{DateStrategy::iso8601, false};
const JSONDecoder manifestDecoder{DateStrategy::iso8601};

// A missing key gives an empty list, so a manifest without the name lists still loads.
std::vector<std::string> lossyNames(const nlohmann::json& object, std::string_view key)
{
    return JSONFields::valueOr<LossyDecodableArray<std::string>>(object, key, manifestDecoder, {})
        .elements;
}

} // namespace

nlohmann::json CanonicalWorkspaceManifest::toJSON() const
{
    return nlohmann::json{
        {"importedClients", importedClients},
        {"schemaVersion", schemaVersion},
        {"serverFiles", serverFiles},
        {"updatedAt", manifestEncoder.encodeDate(updatedAt)},
    };
}

CanonicalWorkspaceManifest CanonicalWorkspaceManifest::fromJSON(const nlohmann::json& value)
{
    using namespace JSONFields;
    const auto& object = requireObject(value, "The workspace manifest");
    CanonicalWorkspaceManifest manifest;
    manifest.schemaVersion = valueOr<std::int64_t>(object, "schemaVersion", manifestDecoder, 0);
    // A manifest without a date takes the time of this read, so two reads of it can differ.
    manifest.updatedAt = valueOr<Dates::TimePoint>(object, "updatedAt", manifestDecoder,
                                                   Dates::wholeSeconds(std::chrono::system_clock::now()));
    manifest.importedClients = lossyNames(object, "importedClients");
    manifest.serverFiles = lossyNames(object, "serverFiles");
    return manifest;
}

std::string CanonicalWorkspaceManifest::fileText() const
{
    return manifestEncoder.encode(toJSON());
}

CanonicalWorkspaceManifest CanonicalWorkspaceManifest::fromFileText(std::string_view text)
{
    constexpr std::string_view what = "The workspace manifest workspace.json";
    const auto document = JSONText::parse(text, what);
    // Only decoding is wrapped, to put the file's name before the field error; the parser already
    // receives that name.
    try {
        return fromJSON(document);
    } catch (const DecodingError& error) {
        throw DecodingError(std::string(what) + " could not be read: " + error.what());
    }
}

} // namespace velmo
