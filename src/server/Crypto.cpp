/*
 * Wraps OpenSSL's digest, random generator and constant-time comparison; digests and random bytes
 * both leave through hex(), in the lowercase form that isHex() accepts.
 */
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace booster::server {

namespace {
std::string hex(const unsigned char* p, std::size_t n) {
    static const char* const kDigits = "0123456789abcdef";
    std::string s(2 * n, '0');
    for (std::size_t i = 0; i < n; ++i) {
        // The high half of the byte comes first: 0xaf gives 10 and 15, written "af".
        s[2 * i] = kDigits[p[i] >> 4];
        s[2 * i + 1] = kDigits[p[i] & 15];
    }
    return s;
}
} // namespace

std::string sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr))
        throw std::runtime_error("SHA-256 failed");
    return hex(digest, length);
}

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> b(bytes);
    // RAND_bytes reports success as exactly 1; on anything else the buffer must not be used, so
    // this throws.
    if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1)
        throw std::runtime_error("the random generator gave no bytes");
    return hex(b.data(), b.size());
}

bool sameSecret(std::string_view a, std::string_view b) {
    // The length check must come first, because CRYPTO_memcmp reads a.size() bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool isHex(std::string_view s, std::size_t length) {
    if (s.size() != length) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

} // namespace booster::server
