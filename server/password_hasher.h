#pragma once

#include <cstddef>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

namespace vk::server {

// Argon2id work factors of libsodium. Minimum exists for tests and benchmarks only.
enum class PasswordCost { Minimum, Interactive, Moderate, Sensitive };

std::optional<PasswordCost> ParsePasswordCost(std::string_view text);

// Hashes and verifies passwords with Argon2id. Each hash at the interactive cost takes 64 MiB,
// so at most a few run at once; other requests wait for a slot instead of exhausting memory.
class PasswordHasher {
public:
  PasswordHasher(PasswordCost cost, int concurrentHashes);

  // The self-describing hash text to store ("$argon2id$..."). Throws std::runtime_error when
  // the memory for it cannot be had.
  std::string Hash(std::string_view password);
  bool Verify(std::string_view stored, std::string_view password);
  // Does the work of one failed verification, so an unknown e-mail answers as slowly as a
  // wrong password.
  void VerifyNothing(std::string_view password);
  // True when the stored hash was made with other work factors than the current ones.
  bool NeedsRehash(std::string_view stored) const;

private:
  class Slot;

  unsigned long long opsLimit;
  std::size_t memLimit;
  std::counting_semaphore<1024> slots;
  std::string dummyHash;
};

}  // namespace vk::server
