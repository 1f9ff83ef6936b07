#pragma once

#include "workspace/JSONCoding.h"
#include "workspace/VersionedDocument.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace velmo {

// The shared write and read steps of the document stores: a versioned
// envelope, one encoder configuration, an atomic private write, and reading
// of both the enveloped and the older bare form.
namespace PersistenceCodec {

// Pretty output, keys sorted, the given date form. Slashes are escaped
// unless the caller clears `escapesSlashes` on the result.
JSONEncoder makeEncoder(DateStrategy dateStrategy);

// Writes already encoded document bytes atomically (created 0600), then
// sets 0600 once more; that last step is best effort for these stores.
void writeBytes(std::string_view bytes, const std::filesystem::path& location);

// Wraps the value in a version 1 envelope and writes it.
template <typename T>
void write(const T& value, const std::filesystem::path& location, const JSONEncoder& encoder)
{
    const VersionedDocument<T> document{1, value};
    writeBytes(encoder.encode(document.toJSON(encoder)), location);
}

// True only for a JSON object with an integer "schemaVersion" and a
// "payload" member (null included). Never throws.
bool isEnveloped(std::string_view bytes);
bool isEnvelopedJSON(const nlohmann::json& document);

// Parses the bytes; throws DecodingError naming `what` when they are not JSON.
nlohmann::json parseDocument(std::string_view bytes, std::string_view what);

// Reads the payload of an enveloped document, or the whole document as the
// payload when it has no envelope. Decoding errors propagate.
template <typename T>
T decode(std::string_view bytes, const JSONDecoder& decoder,
         std::string_view what = "The document")
{
    const auto document = parseDocument(bytes, what);
    if (isEnvelopedJSON(document))
        return VersionedDocumentRead<T>::fromJSON(document, decoder).payload;
    return JSONCoding<T>::decode(document, decoder);
}

} // namespace PersistenceCodec
} // namespace velmo
