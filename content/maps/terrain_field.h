#pragma once
// The ground around a road: under the road and its verges it lies just below the surface (so the road
// always shows and ray casts from above meet the road first); further out it blends into the natural
// slope, which rises on the side where the rest of the mountain is and falls away on the other, with
// ridges and rock on top.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "content/maps/random.h"
#include "content/maps/road_design.h"

namespace vk::content {

class TerrainField {
 public:
  static constexpr float verge = 1.6f;        // gravel beside the paved road, metres
  static constexpr float vergeDrop = 0.22f;   // how far the verge's outer edge lies below the paved edge
  static constexpr float flatBeyond = 2.4f;   // level ground beyond the verge before the slope begins
  static constexpr float blend = 16.0f;       // metres over which the ground turns into the natural slope

  struct Nearest {
    size_t sample = 0;      // the segment's first sample, counted from 20 samples before the road's start
    float t = 0;            // 0..1 toward the next sample
    float lateral = 0;      // signed metres to the right of the centreline (horizontal)
    float distance = 1e9f;  // |lateral| beyond the ends too
    float width = 7.0f;
    float surface = 0;      // height of the road's banked plane at this lateral offset
  };

  TerrainField(const RoadDesign& road, const MapRecipe& recipe);

  Nearest NearestRoad(float x, float z) const;
  // The slope the mountain would have here without the road.
  float Natural(float x, float z) const;
  // The ground as built near the road: under the road, the verges, then the natural slope.
  float Height(float x, float z) const;
  // The mountains far from the road: a wide, smooth version of the slope that rises toward the edges.
  float Far(float x, float z) const;
  // The ground everywhere: Height near the road turning into Far by 140 m from it.
  float Ground(float x, float z) const;
  // The lowest road surface within `radius` metres (horizontally), or +infinity when none is that near.
  float LowestRoadWithin(float x, float z, float radius) const;
  // Which side of each road sample falls away (+1 right, -1 left) and by how much at 8 m beyond the verge.
  float DropBeside(size_t sample, int side) const;

  float Top() const { return top_; }
  float Bottom() const { return bottom_; }

 private:
  struct Anchor {
    float x, z, h;
    float fx, fz;   // forward
    float grade;    // rise per metre forward
    float slope;    // rise per metre to the right
  };
  static long long Key(int cx, int cz) { return (static_cast<long long>(cx) << 32) ^ static_cast<unsigned>(cz); }

  const RoadDesign& road_;
  std::vector<RoadSample> samples_;  // the road carried on straight past both ends, for the run-offs
  Noise noise_;
  float relief_;
  std::vector<Anchor> anchors_;
  std::vector<Anchor> farAnchors_;
  std::unordered_map<long long, std::vector<size_t>> segmentCells_;  // 24 m cells -> road segments
  std::unordered_map<long long, std::vector<size_t>> anchorCells_;   // 40 m cells -> anchors
  float top_ = 0, bottom_ = 0;
};

}  // namespace vk::content
