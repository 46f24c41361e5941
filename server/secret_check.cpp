/*
 * Hashes the shared secret once, at construction, and compares the hash field of a request with
 * that stored text, so the object does not keep the secret itself.
 */
#include "server/secret_check.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace vk::server {

SecretCheck::SecretCheck(std::string_view secret) : expected(Md5Hex(secret)) {}

// The bytes must be equal, so the same digest in upper-case digits is refused.
bool SecretCheck::Matches(std::string_view hashField) const {
  // The length is public (always 32), so only the contents need the constant-time compare.
  if (hashField.size() != expected.size()) return false;
  return CRYPTO_memcmp(hashField.data(), expected.data(), expected.size()) == 0;
}

std::string SecretCheck::Md5Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("MD5 is not available in this OpenSSL");
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // The high half comes first: byte 0x3f becomes '3', then 'f'.
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 15]);
  }
  return out;
}

}  // namespace vk::server
