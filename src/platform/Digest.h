#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace velmo::Digest {

// SHA-256 of the bytes, lower-case hexadecimal.
std::string sha256Hex(std::string_view bytes);

// The same for bytes that arrive in pieces (a file read piece by piece).
class SHA256Stream {
public:
    SHA256Stream();
    ~SHA256Stream();
    SHA256Stream(const SHA256Stream&) = delete;
    SHA256Stream& operator=(const SHA256Stream&) = delete;

    void add(std::string_view bytes);
    // Once every piece is in: what sha256Hex gives for all of them.
    std::string hex();

private:
    evp_md_ctx_st* context_;
};

// Cryptographically random bytes.
std::string randomBytes(std::size_t count);

// Lower-case hexadecimal of arbitrary bytes.
std::string hex(std::string_view bytes);

} // namespace velmo::Digest
