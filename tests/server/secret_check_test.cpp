#include "server/secret_check.h"

#include <gtest/gtest.h>

namespace vk::server {
namespace {

TEST(SecretCheck, Md5HexMatchesKnownDigests) {
  // RFC 1321 test suite.
  EXPECT_EQ(SecretCheck::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(SecretCheck::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(SecretCheck::Md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(SecretCheck, AcceptsOnlyTheLowerCaseDigestOfTheSecret) {
  const SecretCheck check("twelve-chars");
  const std::string good = SecretCheck::Md5Hex("twelve-chars");
  std::string upper = good;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(check.Matches(good));
  EXPECT_FALSE(check.Matches(upper));
  EXPECT_FALSE(check.Matches(SecretCheck::Md5Hex("twelve-charz")));
  EXPECT_FALSE(check.Matches(good.substr(0, 31)));
  EXPECT_FALSE(check.Matches(good + "0"));
  EXPECT_FALSE(check.Matches(""));
  EXPECT_FALSE(check.Matches("twelve-chars"));
}

}  // namespace
}  // namespace vk::server
