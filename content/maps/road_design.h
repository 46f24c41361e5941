#pragma once
// The road of one map: a plan of straights, sweepers, bends and hairpins that never comes back near
// itself, an elevation falling from the top to the bottom by the map's climb (flatter in the tight
// turns, with crests on the straights), a width that varies and a camber into the curves. Sampled every
// `spacing` metres from the top (the Downhill start) to the bottom, in the map's own coordinates with the
// top at the origin; split into sections A, B and C at sample indices.

#include <array>
#include <cstddef>
#include <vector>

#include "content/maps/map_recipe.h"
#include "engine/core/vector3.h"

namespace vk::content {

struct RoadSample {
  engine::Vector3 position;  // centre of the road surface
  engine::Vector3 forward;   // unit, horizontal, downhill driving direction
  engine::Vector3 right;     // unit, across to the right, tilted by the camber
  float width = 7.0f;
  float distance = 0.0f;
  float curvature = 0.0f;    // 1/m, positive turning right (downhill)
  float bank = 0.0f;         // degrees, positive when the right edge is lower

  // A point across the road: `lateral` metres to the right of the centre along the banked surface.
  engine::Vector3 Across(float lateral) const { return position + right * lateral; }
};

struct RoadDesign {
  static constexpr float spacing = 1.5f;
  // Closest two parts of the road may come horizontally when they are not neighbours along it
  // (`neighbourhood` metres or less apart along the road).
  static constexpr float minimumSeparation = 36.0f;
  static constexpr float neighbourhood = 150.0f;
  // Two parts at different heights stand further apart, so the ground between them, beyond both verges,
  // is a slope of at most `steepestSlope` rather than a wall.
  static constexpr float shoulders = 20.0f;
  static constexpr float steepestSlope = 1.0f;
  static float RequiredSeparation(float heightDifference) {
    float apart = shoulders + heightDifference / steepestSlope;
    return apart > minimumSeparation ? apart : minimumSeparation;
  }

  std::vector<RoadSample> samples;
  // First and last sample index of A, B and C; neighbours share their border sample.
  std::array<std::array<size_t, 2>, 3> sections{};

  float Length() const { return samples.empty() ? 0.0f : samples.back().distance; }
  static RoadDesign Build(const MapRecipe& recipe);
};

}  // namespace vk::content
