/*
 * Hashes and verifies passwords with libsodium while a counter of free slots bounds how many
 * computations run at once. Hash and Verify each hold a Slot until they return, also when they
 * throw. Stop shares the Slot's mutex and condition variable: it makes waiting and later Slots
 * throw, while computations that hold one run to their end.
 */
#include "server/password_hasher.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

#include "server/stopping_error.h"

namespace vk::server {

class PasswordHasher::Slot {
public:
  explicit Slot(PasswordHasher& hasher) : hasher(hasher) {
    std::unique_lock lock(hasher.mutex);
    hasher.slotFreed.wait(lock, [&] { return hasher.freeSlots > 0 || hasher.stopping; });
    // Thrown before the count is lowered: a constructor that throws gets no destructor call, so
    // nothing would give the slot back.
    if (hasher.stopping) throw StoppingError();
    --hasher.freeSlots;
  }
  ~Slot() {
    {
      std::lock_guard lock(hasher.mutex);
      ++hasher.freeSlots;
    }
    hasher.slotFreed.notify_one();
  }
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

private:
  PasswordHasher& hasher;
};

std::optional<PasswordCost> ParsePasswordCost(std::string_view text) {
  if (text == "min") return PasswordCost::Minimum;
  if (text == "interactive") return PasswordCost::Interactive;
  if (text == "moderate") return PasswordCost::Moderate;
  if (text == "sensitive") return PasswordCost::Sensitive;
  return std::nullopt;
}

// Clamped because with 0 slots the Hash call at the end of this constructor would wait forever.
PasswordHasher::PasswordHasher(PasswordCost cost, int concurrentHashes)
    : freeSlots(std::clamp(concurrentHashes, 1, 1024)) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
  switch (cost) {
    case PasswordCost::Minimum:
      opsLimit = crypto_pwhash_OPSLIMIT_MIN;
      memLimit = crypto_pwhash_MEMLIMIT_MIN;
      break;
    case PasswordCost::Interactive:
      opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
      memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
      break;
    case PasswordCost::Moderate:
      opsLimit = crypto_pwhash_OPSLIMIT_MODERATE;
      memLimit = crypto_pwhash_MEMLIMIT_MODERATE;
      break;
    case PasswordCost::Sensitive:
      opsLimit = crypto_pwhash_OPSLIMIT_SENSITIVE;
      memLimit = crypto_pwhash_MEMLIMIT_SENSITIVE;
      break;
  }
  // Comes after the switch because Hash reads both limits; made at the current cost, it gives
  // VerifyNothing the same work as a hash stored now.
  dummyHash = Hash("a password no account has");
}

std::string PasswordHasher::Hash(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  Slot slot(*this);
  // A fresh random salt goes into each text, so equal passwords give different results and must be
  // compared through Verify.
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), opsLimit, memLimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("not enough memory to hash a password");
  return out;
}

bool PasswordHasher::Verify(std::string_view stored, std::string_view password) {
  // crypto_pwhash_str_verify wants a NUL-terminated hash text.
  const std::string hash(stored);
  Slot slot(*this);
  // The work factors are read from the stored text, so hashes made at another cost still verify.
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::VerifyNothing(std::string_view password) { Verify(dummyHash, password); }

bool PasswordHasher::NeedsRehash(std::string_view stored) const {
  const std::string hash(stored);
  // A text libsodium cannot parse gives -1, which also counts as needing a rehash.
  return crypto_pwhash_str_needs_rehash(hash.c_str(), opsLimit, memLimit) != 0;
}

void PasswordHasher::Stop() {
  {
    // Without the lock, a waiter that had just tested the flag could miss the wake-up and sleep
    // on.
    std::lock_guard lock(mutex);
    stopping = true;
  }
  slotFreed.notify_all();
}

}  // namespace vk::server
