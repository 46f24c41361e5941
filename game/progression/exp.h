#pragma once
// A snapshot of the player's level built from the total experience: levels 1 to 200 along a geometric
// curve. Leaving level L needs trunc(2000 * 1.04^L) experience, the power built by repeated
// single-precision multiplication (2080 for level 1, 2163 for level 2, ..., 4905253 for level 199).

#include <cstdint>
#include <string>

namespace vk::game {

class Exp {
 public:
  explicit Exp(int32_t total);
  // A snapshot of the stored total (Progress::GetExp()).
  static Exp Get();

  void Recompute();
  // Adds experience inside the current level; true, after recomputing, only when value exceeds required.
  bool Add(int32_t amount);
  // Fill of the experience bar: value / required.
  float Progress() const { return required > 0 ? static_cast<float>(value) / static_cast<float>(required) : 0.0f; }
  // "Level: {level}\t\tProgress: {progress}".
  std::string ToString() const;

  int32_t value = 0;     // experience gathered inside the current level
  int32_t level = 1;
  int32_t original = 0;  // the total the snapshot was built from
  int32_t required = 0;  // experience needed to complete the current level
  float multiplier = 0;
};

}  // namespace vk::game
