#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vk::server {

// Argon2id work factors of libsodium. Minimum exists for tests and benchmarks only.
enum class PasswordCost { Minimum, Interactive, Moderate, Sensitive };

std::optional<PasswordCost> ParsePasswordCost(std::string_view text);

// Hashes and verifies passwords with Argon2id. Each hash at the interactive cost takes 64 MiB,
// so at most a few run at once; other requests wait for a slot instead of exhausting memory.
// Once Stop is called, a request still waiting for a slot throws StoppingError instead of
// hashing: the queue could otherwise hold a stop for many hash times.
class PasswordHasher {
public:
  PasswordHasher(PasswordCost cost, int concurrentHashes);

  // The self-describing hash text to store ("$argon2id$..."). Throws std::runtime_error when
  // the memory for it cannot be had, StoppingError when the server stops before its turn.
  std::string Hash(std::string_view password);
  bool Verify(std::string_view stored, std::string_view password);
  // Does the work of one failed verification, so an unknown e-mail answers as slowly as a
  // wrong password.
  void VerifyNothing(std::string_view password);
  // True when the stored hash was made with other work factors than the current ones.
  bool NeedsRehash(std::string_view stored) const;

  // Hashes under way finish; every later Hash, Verify or VerifyNothing throws StoppingError.
  // Safe from any thread.
  void Stop();

private:
  class Slot;

  unsigned long long opsLimit;
  std::size_t memLimit;
  std::mutex mutex;
  std::condition_variable slotFreed;
  int freeSlots;
  bool stopping = false;
  std::string dummyHash;
};

}  // namespace vk::server
