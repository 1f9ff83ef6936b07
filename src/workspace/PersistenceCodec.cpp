/*
 * Document stores save through writeBytes and read through parseDocument, while isEnvelopedJSON
 * decides whether the value sits under "payload" or is the document itself. A document such as
 * {"schemaVersion":"1","payload":{}} counts as bare, because its version is text.
 */
#include "workspace/PersistenceCodec.h"

#include "platform/FileIO.h"
#include "platform/JSONDepth.h"

#include <system_error>

namespace velmo::PersistenceCodec {

JSONEncoder makeEncoder(DateStrategy dateStrategy)
{
    return JSONEncoder{dateStrategy, true};
}

void writeBytes(std::string_view bytes, const std::filesystem::path& location)
{
    FileIO::writeAtomically(location, bytes, 0600);
    // The file was created 0600; re-asserting it is best effort for these
    // stores, so a failure here does not undo a completed save.
    std::error_code ignored;
    std::filesystem::permissions(FileIO::resolveLinkTarget(location),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ignored);
}

bool isEnvelopedJSON(const nlohmann::json& document)
{
    if (!document.is_object())
        return false;
    const auto version = document.find("schemaVersion");
    // The version's value is not compared: 2 passes here as well as 1, whereas 1.0 parses as a
    // float and does not.
    return version != document.end() && version->is_number_integer() && document.contains("payload");
}

bool isEnveloped(std::string_view bytes)
{
    // Bytes that do not parse give a discarded value instead of an exception, and that reads as
    // not enveloped.
    const auto document = JSONDepth::parseBoundedOrDiscarded(bytes);
    return !document.is_discarded() && isEnvelopedJSON(document);
}

nlohmann::json parseDocument(std::string_view bytes, std::string_view what)
{
    try {
        return JSONDepth::parseBounded(bytes);
    } catch (const nlohmann::json::parse_error& error) {
        // Only parse errors are translated; other exceptions leave unchanged.
        throw DecodingError(std::string(what) + " is not valid JSON: " + error.what());
    }
}

} // namespace velmo::PersistenceCodec
