#pragma once
// The samples of the live run in order. Besides the recording it serves the developer's save states:
// a save keeps only Count(), and restoring cuts the recording back with Reduce, so that the ghost
// saved after the restored run holds no samples of the abandoned stretch.

#include <cstddef>
#include <vector>

#include "game/ghost/ghost_data.h"

namespace vk::game {

class GhostRegister {
 public:
  // Room for about 205 s of driving, so a usual run never reallocates while it records.
  static constexpr size_t initialCapacity = 1024;

  GhostRegister() { samples.reserve(initialCapacity); }

  void Add(const GhostData& sample) { samples.push_back(sample); }
  void Clear() { samples.clear(); }
  size_t Count() const { return samples.size(); }
  bool Empty() const { return samples.empty(); }
  // Removes samples from the end until `limit` remain; nothing when there are no more than that.
  void Reduce(size_t limit) {
    if (samples.size() > limit) samples.resize(limit);
  }
  const std::vector<GhostData>& Samples() const { return samples; }

 private:
  std::vector<GhostData> samples;
};

}  // namespace vk::game
