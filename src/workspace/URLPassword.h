#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace velmo::URLPassword {

struct Span {
    std::size_t start;
    std::size_t end; // just past its last byte
};

// Where the password of the URL written in `text` stands, as written
// ("postgresql://admin:pw@db/app" gives that of "pw"): from the first ':'
// of the user information after "://" to its last '@'. None when the text
// holds no "://" or its URL no password.
std::optional<Span> in(std::string_view text);

} // namespace velmo::URLPassword
