#pragma once
// The server's few uses of cryptography, all through OpenSSL: SHA-256 of tokens and files, random
// secrets from the system's generator, and a comparison that takes the same time however early two
// digests differ.
#include <string>
#include <string_view>

namespace booster::server {

// SHA-256 of `data` as 64 lowercase hexadecimal digits.
std::string sha256Hex(std::string_view data);
// `bytes` random bytes from OpenSSL's generator as 2 * bytes hexadecimal digits. Throws when the
// generator cannot deliver (a server that cannot make secrets must not make guessable ones).
std::string randomHex(std::size_t bytes);
// Equal lengths and contents, in time that depends on the length only.
bool sameSecret(std::string_view a, std::string_view b);
// Only 0-9 and a-f, exactly `length` of them.
bool isHex(std::string_view s, std::size_t length);

} // namespace booster::server
