// The libcrypto functions our code calls (digests, Base64, random bytes),
// opening libcrypto on first use (see LazyLibrary.h).
#include "platform/LazyLibrary.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

// The library object is built on the first call rather than at program start, and C++ runs that
// construction once even when threads race for it. The stubs below share this one object.
velmo::LazyLibrary& cryptoLibrary() {
    static velmo::LazyLibrary library("libcrypto.so.3");
    return library;
}

} // namespace

VELMO_LAZY_STUB const EVP_MD*(EVP_sha256)(void) {
    VELMO_LAZY_FUNCTION(cryptoLibrary(), EVP_sha256);
    return real();
}

VELMO_LAZY_STUB int(EVP_Digest)(const void* data, size_t count, unsigned char* digest, unsigned int* size,
                                 const EVP_MD* type, ENGINE* engine) {
    VELMO_LAZY_FUNCTION(cryptoLibrary(), EVP_Digest);
    return real(data, count, digest, size, type, engine);
}

VELMO_LAZY_STUB EVP_MD_CTX*(EVP_MD_CTX_new)(void) {
    VELMO_LAZY_FUNCTION(cryptoLibrary(), EVP_MD_CTX_new);
    return real();
}

// Ends the sequence of new, init, update and final. The caller owns the context, so it is freed
// after a failed step too.
VELMO_LAZY_STUB void(EVP_MD_CTX_free)(EVP_MD_CTX* context) {
    VELMO_LAZY_FUNCTION(cryptoLibrary(), EVP_MD_CTX_free);
    real(context);
}

VELMO_LAZY_STUB int(EVP_DigestInit_ex)(EVP_MD_CTX* context, const EVP_MD* type, ENGINE* engine) {
    VELMO_LAZY_FUNCTION(cryptoLibrary(), EVP_DigestInit_ex);
    return real(context, type, engine);
}

VELMO_LAZY_STUB int(EVP_DigestUpdate)(EVP_MD_CTX* context, const void* data, size_t count) {
    VELMO_LAZY_FUNCTION(cryptoLibrary(), EVP_DigestUpdate);
    return real(context, data, count);
}

VELMO_LAZY_STUB int(EVP_DigestFinal_ex)(EVP_MD_CTX* context, unsigned char* digest, unsigned int* size) {
    VELMO_LAZY_FUNCTION(cryptoLibrary(), EVP_DigestFinal_ex);
    return real(context, digest, size);
}

// Writes 4 characters for every 3 bytes, rounded up, and then a NUL: 5 bytes need a buffer of 9.
VELMO_LAZY_STUB int(EVP_EncodeBlock)(unsigned char* encoded, const unsigned char* bytes, int count) {
    VELMO_LAZY_FUNCTION(cryptoLibrary(), EVP_EncodeBlock);
    return real(encoded, bytes, count);
}

// Padding counts as data here: 8 characters ending in one "=" return 6 where 5 bytes are meant, so
// the caller subtracts it. Malformed text returns -1.
VELMO_LAZY_STUB int(EVP_DecodeBlock)(unsigned char* decoded, const unsigned char* text, int count) {
    VELMO_LAZY_FUNCTION(cryptoLibrary(), EVP_DecodeBlock);
    return real(decoded, text, count);
}

// Only a return of 1 means the buffer holds random bytes.
VELMO_LAZY_STUB int(RAND_bytes)(unsigned char* bytes, int count) {
    VELMO_LAZY_FUNCTION(cryptoLibrary(), RAND_bytes);
    return real(bytes, count);
}
