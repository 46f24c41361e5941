#include "engine/platform/md5.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace vk::engine {

std::string Md5::HexDigest(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // A FIPS-only OpenSSL refuses MD5; that is a broken installation, not bad input.
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1 || length != 16)
    throw std::runtime_error("MD5 is not available in this OpenSSL");
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (unsigned int i = 0; i < length; ++i) {
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 0x0F]);
  }
  return out;
}

}  // namespace vk::engine
