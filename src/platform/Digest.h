#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmo::Digest {

// SHA-256 of the bytes, lower-case hexadecimal.
std::string sha256Hex(std::string_view bytes);

// Cryptographically random bytes.
std::string randomBytes(std::size_t count);

// Lower-case hexadecimal of arbitrary bytes.
std::string hex(std::string_view bytes);

} // namespace velmo::Digest
