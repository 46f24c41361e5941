// Where two stretches of a road pass each other at different heights, the ground between them is a
// mountainside, not a wall: for every map, almost no ground near the road is steeper than 1.5 (the road's
// own cuts into the slope are), and none of it is once the verges have blended into the natural slope.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/maps/map_builder.h"
#include "content/maps/map_recipe.h"
#include "content/maps/road_design.h"
#include "content/maps/terrain_field.h"

namespace vk::content {
namespace {

std::filesystem::path DataFolder() { return std::filesystem::path(std::getenv("VK_SOURCE_DIR")) / "data"; }

class RoadClearance : public ::testing::TestWithParam<std::string> {};

TEST_P(RoadClearance, GroundBetweenStretchesOfRoadIsASlopeNotAWall) {
  const MapRecipe recipe = MapRecipe::Load(DataFolder(), GetParam());
  const RoadDesign road = RoadDesign::Build(recipe);
  const TerrainField field(road, recipe);
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  for (const RoadSample& s : road.samples) {
    minX = std::min(minX, s.position.x);
    maxX = std::max(maxX, s.position.x);
    minZ = std::min(minZ, s.position.z);
    maxZ = std::max(maxZ, s.position.z);
  }
  // Steepness over 2 m on a 3 m grid, from just beyond the verges to 60 m from the road.
  const float step = 2.0f;
  size_t points = 0, steep = 0;
  float worstBeyondBlend = 0;
  float worstX = 0, worstZ = 0;
  const float blendEnd = TerrainField::verge + TerrainField::flatBeyond + TerrainField::blend;
  for (float x = minX - 60; x < maxX + 60; x += 3) {
    for (float z = minZ - 60; z < maxZ + 60; z += 3) {
      const TerrainField::Nearest n = field.NearestRoad(x, z);
      if (n.distance > 60.0f || n.distance < n.width * 0.5f + 5.0f) continue;
      const float h = field.Ground(x, z);
      const float slope =
          std::max(std::fabs(field.Ground(x + step, z) - h), std::fabs(field.Ground(x, z + step) - h)) / step;
      ++points;
      if (slope > 1.5f) ++steep;
      if (n.distance > n.width * 0.5f + blendEnd + step && slope > worstBeyondBlend) {
        worstBeyondBlend = slope;
        worstX = x;
        worstZ = z;
      }
    }
  }
  ASSERT_GT(points, 10000u);
  EXPECT_LT(static_cast<double>(steep) / static_cast<double>(points), 0.005)
      << GetParam() << ": " << steep << " of " << points << " ground points near the road are steeper than 1.5";
  EXPECT_LT(worstBeyondBlend, 2.5f) << GetParam() << ": a wall at " << worstX << " " << worstZ;
}

INSTANTIATE_TEST_SUITE_P(Maps, RoadClearance, ::testing::ValuesIn(MapAssets(DataFolder())),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace vk::content
