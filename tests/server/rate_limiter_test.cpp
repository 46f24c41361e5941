#include "server/rate_limiter.h"

#include <gtest/gtest.h>

namespace vk::server {
namespace {

using namespace std::chrono_literals;

class RateLimiterTest : public testing::Test {
protected:
  std::chrono::steady_clock::time_point now{};
  RateLimiter limiter{3, 60s, [this] { return now; }};
};

TEST_F(RateLimiterTest, RefusesPastTheLimitUntilTheWindowEnds) {
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Attempt("a").allowed) << i;
  now += 20s;
  const RateLimiter::Verdict refused = limiter.Attempt("a");
  EXPECT_FALSE(refused.allowed);
  EXPECT_EQ(refused.retryAfter, 40s);
  now += 40s;
  EXPECT_TRUE(limiter.Attempt("a").allowed);
}

TEST_F(RateLimiterTest, KeysAreCountedApart) {
  for (int i = 0; i < 3; ++i) limiter.Attempt("a");
  EXPECT_FALSE(limiter.Attempt("a").allowed);
  EXPECT_TRUE(limiter.Attempt("b").allowed);
}

TEST_F(RateLimiterTest, RefusedAttemptsDoNotExtendTheWindow) {
  for (int i = 0; i < 10; ++i) limiter.Attempt("a");
  now += 60s;
  EXPECT_TRUE(limiter.Attempt("a").allowed);
}

TEST_F(RateLimiterTest, ManyOldKeysAreDropped) {
  // Keys whose window has passed are swept, and their counts start over.
  // Keys are joined by hand: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
  const auto key = [](char prefix, int i) {
    std::string k(1, prefix);
    k += std::to_string(i);
    return k;
  };
  for (int i = 0; i < 5000; ++i) limiter.Attempt(key('k', i));
  now += 61s;
  for (int i = 0; i < 5000; ++i) EXPECT_TRUE(limiter.Attempt(key('n', i)).allowed);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Attempt("k1").allowed);
}

}  // namespace
}  // namespace vk::server
