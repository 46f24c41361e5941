// Plants and rocks stand on the ground: for every map, every one of them reaches down to the terrain
// that is drawn under it all round its foot (on a slope too), checked against the finest terrain
// level's own triangles; and at both their levels of detail no part of one hangs in the air (a crown
// without its trunk, a cap rock without its pillar).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <unordered_map>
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

// The parts of a scenery piece (triangles joined by shared corners) that neither rest on the drawn ground
// nor touch, through other parts, one that does; returns how many there are, the highest one's gap.
size_t HangingParts(const MeshBuffer& mesh, const DrawnTerrain& drawn, float& worstGap, Vector3& worstAt) {
  std::vector<uint32_t> root(mesh.positions.size());
  std::iota(root.begin(), root.end(), 0u);
  auto find = [&root](uint32_t a) {
    while (root[a] != a) a = root[a] = root[root[a]];
    return a;
  };
  for (const auto& list : mesh.indices) {
    for (size_t i = 0; i + 2 < list.size(); i += 3) {
      root[find(list[i + 1])] = find(list[i]);
      root[find(list[i + 2])] = find(list[i]);
    }
  }
  struct Part {
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f}, lowest;
  };
  std::vector<Part> parts;
  std::vector<uint32_t> partOf(mesh.positions.size(), ~0u);
  for (const auto& list : mesh.indices) {
    for (uint32_t i : list) {
      uint32_t& slot = partOf[find(i)];
      if (slot == ~0u) {
        slot = static_cast<uint32_t>(parts.size());
        parts.emplace_back();
      }
      Part& p = parts[slot];
      const Vector3& v = mesh.positions[i];
      if (v.y < p.lo.y) p.lowest = v;
      p.lo = {std::min(p.lo.x, v.x), std::min(p.lo.y, v.y), std::min(p.lo.z, v.z)};
      p.hi = {std::max(p.hi.x, v.x), std::max(p.hi.y, v.y), std::max(p.hi.z, v.z)};
    }
  }
  // Support spreads from the parts on the ground to every part whose box touches a supported one.
  constexpr float grid = 4.0f, touch = 0.3f;
  std::unordered_map<int64_t, std::vector<size_t>> cells;
  auto cellsOf = [&](const Part& p, auto&& visit) {
    for (int x = static_cast<int>(std::floor(p.lo.x / grid)); x <= static_cast<int>(std::floor(p.hi.x / grid)); ++x) {
      for (int z = static_cast<int>(std::floor(p.lo.z / grid)); z <= static_cast<int>(std::floor(p.hi.z / grid)); ++z) {
        visit((static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z));
      }
    }
  };
  std::vector<char> held(parts.size(), 0);
  std::vector<size_t> queue;
  for (size_t i = 0; i < parts.size(); ++i) {
    cellsOf(parts[i], [&](int64_t c) { cells[c].push_back(i); });
    const Vector3& l = parts[i].lowest;
    float ground;
    if (!drawn.At(l.x, l.z, ground) || l.y - ground < 0.8f) {
      held[i] = 1;
      queue.push_back(i);
    }
  }
  while (!queue.empty()) {
    const Part a = parts[queue.back()];
    queue.pop_back();
    cellsOf(a, [&](int64_t c) {
      for (size_t j : cells[c]) {
        const Part& b = parts[j];
        if (held[j] || a.lo.x - touch > b.hi.x || b.lo.x - touch > a.hi.x || a.lo.y - touch > b.hi.y ||
            b.lo.y - touch > a.hi.y || a.lo.z - touch > b.hi.z || b.lo.z - touch > a.hi.z) {
          continue;
        }
        held[j] = 1;
        queue.push_back(j);
      }
    });
  }
  size_t hanging = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (held[i]) continue;
    ++hanging;
    const Vector3& l = parts[i].lowest;
    float ground = 0;
    drawn.At(l.x, l.z, ground);
    const float gap = l.y - ground;
    if (gap > worstGap) {
      worstGap = gap;
      worstAt = l;
    }
  }
  return hanging;
}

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

  for (const char* level : {"_L0", "_L1"}) {
    size_t hanging = 0;
    float gap = 0;
    Vector3 at;
    for (const MapPiece& piece : content.pieces) {
      const std::string& n = piece.name;
      if (n.rfind("Scenery_", 0) != 0 || n.substr(n.size() - 3) != level) continue;
      hanging += HangingParts(piece.mesh, drawn, gap, at);
    }
    EXPECT_EQ(hanging, 0u) << GetParam() << ": at level " << level << " a part hangs " << gap << " m above the ground at "
                           << at.x << " " << at.z;
  }
}

std::vector<std::string> Maps() { return MapAssets(DataFolder()); }

INSTANTIATE_TEST_SUITE_P(Maps, SceneryFooting, ::testing::ValuesIn(Maps()), [](const auto& info) { return info.param; });

}  // namespace
}  // namespace vk::content
