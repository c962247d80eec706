// Hashes and random bytes from OpenSSL's libcrypto, as lowercase hex.
#pragma once
#include <string>
#include <string_view>

namespace server {

std::string Sha1Hex(std::string_view data);
std::string Sha256Hex(std::string_view data);
// N bytes from the system's generator as 2N hex digits; throws when it has none to give.
std::string RandomHex(size_t bytes);
// Compares in time that depends on the length only, so a guessed secret learns nothing.
bool SameSecret(std::string_view a, std::string_view b);
bool IsLowerHex(std::string_view s, size_t length);

}  // namespace server
