#include "server/rate_limiter.h"

#include <algorithm>

namespace vk::server {

RateLimiter::RateLimiter(int limit, std::chrono::seconds window, Clock clock)
    : limit(std::max(limit, 1)), window(window), clock(std::move(clock)) {}

RateLimiter::Verdict RateLimiter::Attempt(const std::string& key) { return Judge(key, true); }

RateLimiter::Verdict RateLimiter::Peek(const std::string& key) { return Judge(key, false); }

RateLimiter::Verdict RateLimiter::Judge(const std::string& key, bool count) {
  const auto now = clock();
  std::lock_guard lock(mutex);
  // Sweeping only when the table has doubled keeps the cost per attempt constant on average
  // while old keys cannot pile up without bound.
  if (buckets.size() >= sweepAt) {
    DropExpired(now);
    sweepAt = std::max<std::size_t>(1024, buckets.size() * 2);
  }
  Bucket& bucket = buckets[key];
  if (bucket.count == 0 || now - bucket.start >= window) {
    bucket.start = now;
    bucket.count = 0;
  }
  if (bucket.count >= limit) {
    const auto left = std::chrono::ceil<std::chrono::seconds>(bucket.start + window - now);
    return {false, std::max(left, std::chrono::seconds(1))};
  }
  if (count) ++bucket.count;
  return {};
}

void RateLimiter::DropExpired(std::chrono::steady_clock::time_point now) {
  std::erase_if(buckets, [&](const auto& entry) { return now - entry.second.start >= window; });
}

}  // namespace vk::server
