#pragma once

#include <cstddef>
#include <string>

namespace velmo {

// Proof Key for Code Exchange (RFC 7636), method S256.
struct PKCEPair {
    std::string verifier;
    std::string challenge; // base64url of SHA-256 of the verifier, 43 characters

    explicit PKCEPair(std::string verifier);

    // Base64url without padding of `byteCount` bytes from the system's
    // secure random source: 64 bytes give 86 characters.
    static std::string randomVerifier(std::size_t byteCount);
};

} // namespace velmo
