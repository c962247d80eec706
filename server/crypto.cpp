/*
 * Turns OpenSSL's digests and random bytes into lowercase hex text, so a SHA-256 is 64 characters
 * long. Failures in the library are thrown as runtime_error, so callers never receive a partial
 * result.
 */
#include "crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace server {
namespace {

std::string Hex(const unsigned char* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    // High half first: byte 0xA3 becomes "a3".
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

std::string Digest(const EVP_MD* md, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (!EVP_Digest(data.data(), data.size(), out, &n, md, nullptr))
    throw std::runtime_error("digest failed");
  return Hex(out, n);
}

}  // namespace

std::string Sha1Hex(std::string_view data) {
  return Digest(EVP_sha1(), data);
}
std::string Sha256Hex(std::string_view data) {
  return Digest(EVP_sha256(), data);
}

std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  if (RAND_bytes(buf.data(), static_cast<int>(bytes)) != 1)
    throw std::runtime_error("no random bytes");
  return Hex(buf.data(), bytes);
}

bool SameSecret(std::string_view a, std::string_view b) {
  // The lengths must match first, since CRYPTO_memcmp reads the same number of bytes from both.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Uppercase is refused, so a value has only one accepted spelling.
bool IsLowerHex(std::string_view s, size_t length) {
  if (s.size() != length) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace server
