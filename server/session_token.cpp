/*
 * Makes session tokens from libsodium's random bytes, checks their form and hashes them. The
 * digest uses no key, so the same token gives the same digest and can be looked up.
 */
#include "server/session_token.h"

#include <sodium.h>

#include <stdexcept>

namespace vk::server {

namespace {

std::string Hex(const unsigned char* bytes, std::size_t count) {
  // sodium_bin2hex also writes a terminating zero: 32 bytes need 65 characters, and pop_back
  // leaves 64.
  std::string out(count * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, count);
  out.pop_back();
  return out;
}

}  // namespace

std::string SessionToken::Generate() {
  // Calling sodium_init again is harmless; only a negative result is an error.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
  unsigned char bytes[length / 2];
  randombytes_buf(bytes, sizeof bytes);
  return Hex(bytes, sizeof bytes);
}

std::string SessionToken::Digest(std::string_view token) {
  unsigned char digest[crypto_generichash_BYTES];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  return Hex(digest, sizeof digest);
}

bool SessionToken::IsWellFormed(std::string_view token) {
  if (token.size() != length) return false;
  for (char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace vk::server
