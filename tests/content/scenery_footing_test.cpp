// Plants and rocks stand on the ground: for every map, every one of them reaches down to the terrain
// that is drawn under it all round its foot (on a slope too), checked against the finest terrain
// level's own triangles.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "content/maps/map_builder.h"
#include "content/maps/map_recipe.h"
#include "content/maps/road_design.h"
#include "content/maps/terrain_field.h"

namespace vk::content {
namespace {

using engine::Vector3;

std::filesystem::path DataFolder() { return std::filesystem::path(std::getenv("VK_SOURCE_DIR")) / "data"; }

// The drawn ground: the finest level's triangles, found by the 3 m cell their middle lies in.
class DrawnTerrain {
 public:
  explicit DrawnTerrain(const MapContent& content) {
    for (const MapPiece& piece : content.pieces) {
      const std::string& n = piece.name;
      if (n.rfind("Terrain_", 0) != 0 || n.substr(n.size() - 3) != "_L0") continue;
      const auto& list = piece.mesh.indices[Ground];
      for (size_t i = 0; i + 2 < list.size(); i += 3) {
        std::array<Vector3, 3> t = {piece.mesh.positions[list[i]], piece.mesh.positions[list[i + 1]], piece.mesh.positions[list[i + 2]]};
        float area = (t[1].x - t[0].x) * (t[2].z - t[0].z) - (t[2].x - t[0].x) * (t[1].z - t[0].z);
        if (std::fabs(area) < 1e-4f) continue;  // the skirts hang straight down
        Vector3 mid = (t[0] + t[1] + t[2]) / 3.0f;
        cells_[Cell(mid.x, mid.z)].push_back(t);
      }
    }
  }

  // The height drawn at (x, z), or false where no fine tile lies.
  bool At(float x, float z, float& height) const {
    auto [cx, cz] = Cell(x, z);
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dx = -1; dx <= 1; ++dx) {
        auto it = cells_.find({cx + dx, cz + dz});
        if (it == cells_.end()) continue;
        for (const auto& t : it->second) {
          float d = (t[1].z - t[2].z) * (t[0].x - t[2].x) + (t[2].x - t[1].x) * (t[0].z - t[2].z);
          float a = ((t[1].z - t[2].z) * (x - t[2].x) + (t[2].x - t[1].x) * (z - t[2].z)) / d;
          float b = ((t[2].z - t[0].z) * (x - t[2].x) + (t[0].x - t[2].x) * (z - t[2].z)) / d;
          float c = 1.0f - a - b;
          if (a < -1e-4f || b < -1e-4f || c < -1e-4f) continue;
          height = a * t[0].y + b * t[1].y + c * t[2].y;
          return true;
        }
      }
    }
    return false;
  }

 private:
  static std::pair<int, int> Cell(float x, float z) {
    return {static_cast<int>(std::floor(x / MapContent::cell)), static_cast<int>(std::floor(z / MapContent::cell))};
  }
  std::map<std::pair<int, int>, std::vector<std::array<Vector3, 3>>> cells_;
};

class SceneryFooting : public ::testing::TestWithParam<std::string> {};

TEST_P(SceneryFooting, EveryPlantAndRockReachesTheGroundAllRound) {
  const MapRecipe recipe = MapRecipe::Load(DataFolder(), GetParam());
  const RoadDesign road = RoadDesign::Build(recipe);
  const TerrainField field(road, recipe);
  const MapContent content = MapContent::Build(recipe, road, field);
  const DrawnTerrain drawn(content);
  ASSERT_GT(content.footings.size(), 200u) << "plants and rocks";
  size_t feet = 0, checked = 0, floating = 0;
  float worst = -1e9f;
  Vector3 worstAt;
  for (const Footing& f : content.footings) {
    for (const Vector3& v : f.feet) {
      ++feet;
      float h;
      if (!drawn.At(v.x, v.z, h)) continue;
      ++checked;
      if (v.y - h > worst) {
        worst = v.y - h;
        worstAt = v;
      }
      if (v.y > h + 0.005f) ++floating;
    }
  }
  EXPECT_EQ(floating, 0u) << GetParam() << ": the worst foot hangs " << worst << " m above the ground at " << worstAt.x
                          << " " << worstAt.z;
  EXPECT_GT(checked, feet * 9 / 10) << "feet over drawn ground";
}

std::vector<std::string> Maps() { return MapAssets(DataFolder()); }

INSTANTIATE_TEST_SUITE_P(Maps, SceneryFooting, ::testing::ValuesIn(Maps()), [](const auto& info) { return info.param; });

}  // namespace
}  // namespace vk::content
