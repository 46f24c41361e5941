#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vk::server {

// Counts attempts per key (an e-mail or a client address) in fixed windows. Used for sign-in,
// sign-up and password reset, whose answers would otherwise let anyone guess passwords or the
// four-digit birth day at full speed. Counts live in this process only: the account page keeps
// the binding counts in the database and uses these to refuse a flood without asking it.
class RateLimiter {
public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  struct Verdict {
    bool allowed = true;
    std::chrono::seconds retryAfter{0};  // when refused: time until the window ends
  };

  // limit: attempts per key per window, at least 1.
  RateLimiter(int limit, std::chrono::seconds window, Clock clock = std::chrono::steady_clock::now);

  // Counts one attempt for the key unless its window is used up. A refused attempt is not
  // counted, so a client that waits gets in once the window ends.
  Verdict Attempt(const std::string& key);
  // The verdict Attempt would give, without counting anything.
  Verdict Peek(const std::string& key);

private:
  struct Bucket {
    std::chrono::steady_clock::time_point start;
    int count = 0;
  };

  void DropExpired(std::chrono::steady_clock::time_point now);
  Verdict Judge(const std::string& key, bool count);

  int limit;
  std::chrono::seconds window;
  Clock clock;
  std::mutex mutex;
  std::unordered_map<std::string, Bucket> buckets;
  std::size_t sweepAt = 1024;
};

}  // namespace vk::server
