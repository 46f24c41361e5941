#pragma once
// The replay window of a ghost: up to five samples in a row, oldest first. The segment shown runs
// from the window's first sample to its second; its position follows the Lagrange polynomial through
// all the samples in the window, its rotation and front-wheel angle blend between the segment's ends.
//
// Advance() drops the oldest sample and takes the next one of the route; once the route is used up
// the window shrinks, and once no sample is left to end a segment the replay is over. Nothing here
// allocates: the route is read in place.

#include <array>
#include <cstddef>
#include <span>

#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"
#include "game/ghost/ghost_data.h"

namespace vk::game {

class GhostPart {
 public:
  static constexpr int ghostDataAmount = 5;

  // A window over `route` (kept by the caller for as long as the window is used): its first samples
  // go in, and the rotation and wheel angle are taken twice, so that the segment's start belongs to
  // sample 0 and its end to sample 1. False when the route has fewer than two samples.
  bool Begin(std::span<const GhostData> route);
  // Moves on by one sample; false when no sample is left to end the next segment (replay is over).
  bool Advance();

  // The Lagrange position at `progress` (0 the window's first sample, 1 its second).
  engine::Vector3 PositionAt(float progress) const;
  // The rotation and wheel angle at `progress`, clamped to the segment.
  engine::Quaternion RotationAt(float progress) const;
  float WheelYAt(float progress) const;

  int Count() const { return count; }

 private:
  // Takes the rotation and wheel angle of the next sample waiting in the window; false if none waits.
  bool TakeNext();
  void AddFromRoute();

  std::array<float, ghostDataAmount> xValues{};
  std::array<float, ghostDataAmount> yValues{};
  std::array<float, ghostDataAmount> zValues{};
  int count = 0;
  // The samples whose rotation has not been taken yet: route[subrouteBegin .. subrouteEnd).
  size_t subrouteBegin = 0;
  size_t subrouteEnd = 0;
  std::span<const GhostData> route;  // the samples still to come start at routeNext
  size_t routeNext = 0;
  engine::Quaternion rotation = engine::Quaternion::Identity();
  float wheelY = 0.0f;
  engine::Quaternion oldRotation = engine::Quaternion::Identity();
  float oldWheelY = 0.0f;
};

}  // namespace vk::game
