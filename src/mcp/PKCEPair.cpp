/*
 * Derives a PKCE challenge from its verifier and makes random verifiers. The digest arrives as hex
 * text, is turned back into raw bytes and then written as base64url; random bytes take the last
 * step alone.
 */
#include "mcp/PKCEPair.h"

#include "platform/Digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <vector>

namespace velmo {
namespace {

std::string bytesOfHex(const std::string& hex) {
    std::string bytes;
    // Two digits make one byte, so "4f" becomes 0x4F; a single digit left at the end is ignored.
    for (std::size_t index = 0; index + 1 < hex.size(); index += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(index, 2), nullptr, 16));
    return bytes;
}

// Base64 with "-" and "_" for "+" and "/", and no padding.
std::string base64URL(const std::string& bytes) {
    // Four characters for each three bytes begun, plus one for the NUL that EVP_EncodeBlock
    // appends. A 32-byte digest needs 4 * 11 + 1 = 45, and dropping its one "=" leaves 43
    // characters.
    std::vector<unsigned char> encoded(4 * ((bytes.size() + 2) / 3) + 1);
    const int length = EVP_EncodeBlock(encoded.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    std::string text(reinterpret_cast<const char*>(encoded.data()), static_cast<std::size_t>(length));
    std::replace(text.begin(), text.end(), '+', '-');
    std::replace(text.begin(), text.end(), '/', '_');
    std::erase(text, '=');
    return text;
}

} // namespace

// The challenge reads the member, not the moved-from parameter, so verifier must stay declared
// before challenge.
PKCEPair::PKCEPair(std::string verifierText)
    : verifier(std::move(verifierText)), challenge(base64URL(bytesOfHex(Digest::sha256Hex(verifier)))) {}

std::string PKCEPair::randomVerifier(std::size_t byteCount) {
    return base64URL(Digest::randomBytes(byteCount));
}

} // namespace velmo
