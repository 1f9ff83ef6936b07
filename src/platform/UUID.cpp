#include "platform/UUID.h"

#include <cctype>
#include <uuid/uuid.h>

namespace velmo {

UUID UUID::generate() {
    UUID id;
    uuid_generate_random(id.bytes_.data());
    return id;
}

std::optional<UUID> UUID::parse(std::string_view text) {
    // libuuid's parser wants exactly the 36-character hyphenated form.
    if (text.size() != 36) return std::nullopt;
    char buffer[37];
    for (size_t i = 0; i < 36; ++i) {
        char c = text[i];
        bool hyphenSlot = (i == 8 || i == 13 || i == 18 || i == 23);
        if (hyphenSlot ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        buffer[i] = c;
    }
    buffer[36] = '\0';
    UUID id;
    if (uuid_parse(buffer, id.bytes_.data()) != 0) return std::nullopt;
    return id;
}

std::string UUID::text() const {
    char buffer[37];
    uuid_unparse_upper(bytes_.data(), buffer);
    return buffer;
}

} // namespace velmo
