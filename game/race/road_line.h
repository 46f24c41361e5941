#pragma once
// The road's centreline for one section and direction, in the coordinates of that section's map scene
// (its Downhill start at the world origin, the road there heading along +Z), in driving order: where to drive, which way is right (tilted
// by the road's camber), how wide the road is and how far along the run each point lies.
//
// The generator writes maps/<asset>/road.json per map: the full route downhill in map coordinates, a
// point every couple of metres, and the index ranges of the sections A, B and C:
//   {"asset": "...", "points": [[x, y, z, rightX, rightY, rightZ, width, distance], ...],
//    "sections": [{"letter": "A", "first": 0, "last": 812}, ...]}
// Section ranges share their border point, so A's last point is B's first.

#include <cstddef>
#include <filesystem>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/vector3.h"
#include "game/car/car_info.h"

namespace vk::game {

class RoadLine {
 public:
  struct Point {
    engine::Vector3 position;  // on the road surface at its centre
    engine::Vector3 right;     // unit, across the road to the right of the driving direction, banked
    float width = 0.0f;        // metres from edge to edge of the paved road
    float distance = 0.0f;     // metres from the start of this run
  };

  const std::vector<Point>& Points() const { return points_; }
  float Length() const { return points_.empty() ? 0.0f : points_.back().distance; }
  // The centreline `distance` metres along the run, interpolated; clamped to the ends.
  Point Sample(float distance) const;
  // Index of the point nearest to `position` (height weighs in, so a road above or below loses).
  size_t Nearest(engine::Vector3 position) const;
  // The driving direction at a point (unit, along the road).
  engine::Vector3 Forward(size_t index) const;

  // Where the section's scene puts the map's own coordinates: scene = yaw * (map + offset), the yaw in
  // degrees about +Y turning the Downhill start's heading onto +Z.
  engine::Vector3 SceneOffset() const { return offset_; }
  float SceneYaw() const { return yaw_; }
  engine::Vector3 ToScene(engine::Vector3 map) const;

  // section 0..2 for A, B, C, 3 for the full route. Throws MapDataError for a missing or damaged file.
  static RoadLine Load(const std::filesystem::path& dataFolder, const std::string& asset, int section, MapType type);
  static RoadLine FromJson(const nlohmann::json& json, int section, MapType type);
  // The full route downhill in the map's own coordinates (the generator's view).
  static RoadLine FullRouteInMap(const nlohmann::json& json);

 private:
  std::vector<Point> points_;
  engine::Vector3 offset_;
  float yaw_ = 0.0f;
};

}  // namespace vk::game
