#include "engine/platform/md5.h"

#include <gtest/gtest.h>

namespace vk::engine {
namespace {

// The test suite of RFC 1321, appendix A.5.
TEST(Md5, MatchesTheReferenceDigests) {
  const struct {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Md5::HexDigest(c.text), c.digest) << '"' << c.text << '"';
}

TEST(Md5, DigestsTheUtf8BytesAndKeepsLeadingZeros) {
  // "Błąd" as UTF-8; and a text whose digest starts with a zero nibble.
  EXPECT_EQ(Md5::HexDigest("B\xC5\x82\xC4\x85" "d").size(), 32u);
  EXPECT_EQ(Md5::HexDigest("363"), "00411460f7c92d2124a67ea0f4cb5f85");
}

}  // namespace
}  // namespace vk::engine
