/*
 * Hashes bytes with OpenSSL's SHA-256, in one call or piece by piece, and draws random bytes. Both
 * hashing paths pass the raw digest through the same hex encoder, so equal input gives equal text.
 * A failure reported by OpenSSL is thrown as a UserFacingError.
 */
#include "platform/Digest.h"

#include "platform/UserFacingError.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace velmo::Digest {

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw UserFacingError("Could not compute a SHA-256 digest.");
    }
    return hex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

SHA256Stream::SHA256Stream() : context_(EVP_MD_CTX_new()) {
    if (!context_ || EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1) {
        // A constructor that throws gets no destructor call, so the context is freed here; freeing
        // null does nothing.
        EVP_MD_CTX_free(context_);
        throw UserFacingError("Could not compute a SHA-256 digest.");
    }
}

SHA256Stream::~SHA256Stream() {
    EVP_MD_CTX_free(context_);
}

void SHA256Stream::add(std::string_view bytes) {
    if (EVP_DigestUpdate(context_, bytes.data(), bytes.size()) != 1) {
        throw UserFacingError("Could not compute a SHA-256 digest.");
    }
}

std::string SHA256Stream::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // This ends the context, which is never initialised again: no add or second hex may follow.
    if (EVP_DigestFinal_ex(context_, digest, &length) != 1) {
        throw UserFacingError("Could not compute a SHA-256 digest.");
    }
    return Digest::hex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        throw UserFacingError("Could not generate random bytes.");
    }
    return bytes;
}

std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    // Unsigned, so a byte of 0x80 or more cannot give a negative index: 0xAF splits into 10 and
    // 15, "af".
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

} // namespace velmo::Digest
