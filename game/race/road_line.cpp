/*
 * Turns a map's road.json into the driving line of one section and answers queries on it. Load
 * parses the file and passes the JSON to FromJson, which checks the points, cuts out the section,
 * moves and turns it into its scene and reverses it for Hillclimb. FullRouteInMap stops after the
 * checks, so its points keep map coordinates. Sample relies on the ascending distances that
 * ReadPoints enforces and FromJson preserves.
 */
#include "game/race/road_line.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/quaternion.h"
#include "game/race/land_info.h"

namespace vk::game {
namespace {

struct Range {
  size_t first = 0;
  size_t last = 0;
};

std::vector<RoadLine::Point> ReadPoints(const nlohmann::json& json) {
  auto points = json.find("points");
  // Two points are the minimum because FromJson takes the start's heading from the first point and
  // its successor.
  if (points == json.end() || !points->is_array() || points->size() < 2) {
    throw MapDataError("road line: \"points\" must list at least two points");
  }
  std::vector<RoadLine::Point> out;
  out.reserve(points->size());
  for (size_t i = 0; i < points->size(); ++i) {
    const auto& p = (*points)[i];
    if (!p.is_array() || p.size() != 8) {
      throw MapDataError("road line: point " + std::to_string(i) + " needs eight numbers");
    }
    float v[8];
    for (size_t k = 0; k < 8; ++k) {
      if (!p[k].is_number()) throw MapDataError("road line: point " + std::to_string(i) + " holds a non-number");
      v[k] = p[k].get<float>();
    }
    RoadLine::Point point{{v[0], v[1], v[2]}, {v[3], v[4], v[5]}, v[6], v[7]};
    if (point.width <= 0.0f) throw MapDataError("road line: point " + std::to_string(i) + " has no width");
    // Equal distances pass, falling ones do not: Sample's binary search needs sorted points.
    if (!out.empty() && point.distance < out.back().distance) {
      throw MapDataError("road line: point " + std::to_string(i) + " lies before the one ahead of it");
    }
    out.push_back(point);
  }
  return out;
}

Range ReadRange(const nlohmann::json& json, int section, size_t count) {
  // Any section outside 0 to 2 means the whole route; last is inclusive, so 813 points give 0 to
  // 812.
  if (section < 0 || section > 2) return {0, count - 1};
  auto sections = json.find("sections");
  if (sections == json.end() || !sections->is_array() || sections->size() != 3) {
    throw MapDataError("road line: \"sections\" must list A, B and C");
  }
  const auto& s = (*sections)[static_cast<size_t>(section)];
  Range r{s.at("first").get<size_t>(), s.at("last").get<size_t>()};
  // With first below last, the point at first + 1 exists for the heading in FromJson.
  if (r.first >= r.last || r.last >= count) throw MapDataError("road line: a section's range lies outside its points");
  return r;
}

}  // namespace

RoadLine RoadLine::FullRouteInMap(const nlohmann::json& json) {
  RoadLine line;
  try {
    line.points_ = ReadPoints(json);
  } catch (const nlohmann::json::exception& e) {
    throw MapDataError(std::string("road line: ") + e.what());
  }
  return line;
}

RoadLine RoadLine::FromJson(const nlohmann::json& json, int section, MapType type) {
  RoadLine line;
  try {
    std::vector<Point> all = ReadPoints(json);
    Range r = ReadRange(json, section, all.size());
    // Offset and yaw come from the downhill start in both directions, so Hillclimb shares the same
    // scene. A road leaving along +X gives atan2(1, 0) = 90 degrees and a yaw of -90, which turns
    // it onto +Z.
    line.offset_ = -all[r.first].position;
    engine::Vector3 ahead = all[r.first + 1].position - all[r.first].position;
    line.yaw_ = -std::atan2(ahead.x, ahead.z) * 57.29577951f;
    line.points_.assign(all.begin() + static_cast<std::ptrdiff_t>(r.first),
                        all.begin() + static_cast<std::ptrdiff_t>(r.last) + 1);
  } catch (const nlohmann::json::exception& e) {
    throw MapDataError(std::string("road line: ") + e.what());
  }
  // Both ends are read before the loop below shifts the distances.
  const float start = line.points_.front().distance, end = line.points_.back().distance;
  const engine::Quaternion turn = engine::Quaternion::Euler(0.0f, line.yaw_, 0.0f);
  for (Point& p : line.points_) {
    p.position = turn * (p.position + line.offset_);
    p.right = turn * p.right;
    p.distance -= start;
  }
  // Driving uphill swaps the sides, so right is negated, and distances are mirrored to ascend from
  // 0 again: on a 1000 m run the point at 300 m becomes 700 m.
  if (type == MapType::Hillclimb) {
    std::reverse(line.points_.begin(), line.points_.end());
    for (Point& p : line.points_) {
      p.right = -p.right;
      p.distance = (end - start) - p.distance;
    }
  }
  return line;
}

RoadLine RoadLine::Load(const std::filesystem::path& dataFolder, const std::string& asset, int section, MapType type) {
  const std::filesystem::path file = dataFolder / "maps" / asset / "road.json";
  std::ifstream in(file, std::ios::binary);
  if (!in) throw MapDataError("cannot read the road line " + file.string());
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw MapDataError(file.string() + " is not valid JSON: " + e.what());
  }
  return FromJson(json, section, type);
}

engine::Vector3 RoadLine::ToScene(engine::Vector3 map) const {
  return engine::Quaternion::Euler(0.0f, yaw_, 0.0f) * (map + offset_);
}

RoadLine::Point RoadLine::Sample(float distance) const {
  if (points_.empty()) return {};
  if (distance <= points_.front().distance) return points_.front();
  if (distance >= points_.back().distance) return points_.back();
  // The two returns above ensure a point on either side, so stepping back from the result is
  // valid. Between points at 10 and 14, a distance of 11 gives t = 0.25.
  auto it = std::lower_bound(points_.begin(), points_.end(), distance,
                             [](const Point& p, float d) { return p.distance < d; });
  const Point& b = *it;
  const Point& a = *(it - 1);
  float span = b.distance - a.distance;
  float t = span > 1e-6f ? (distance - a.distance) / span : 0.0f;
  Point p;
  p.position = a.position + (b.position - a.position) * t;
  // Blending two unit vectors shortens them, so the length is restored.
  p.right = (a.right + (b.right - a.right) * t).Normalized();
  p.width = a.width + (b.width - a.width) * t;
  p.distance = distance;
  return p;
}

// Scans the whole line; ties keep the lower index, and an empty line also returns 0. A height gap
// of 3 m weighs as much as 6 m sideways.
size_t RoadLine::Nearest(engine::Vector3 position) const {
  size_t best = 0;
  float bestDistance = INFINITY;
  for (size_t i = 0; i < points_.size(); ++i) {
    float dx = points_[i].position.x - position.x, dz = points_[i].position.z - position.z;
    float dy = points_[i].position.y - position.y;
    // Height counts a little so that a road passing above or below is not taken for this one.
    float d = dx * dx + dz * dz + 4.0f * dy * dy;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

engine::Vector3 RoadLine::Forward(size_t index) const {
  if (points_.size() < 2) return engine::Vector3::Forward();
  // Uses the segment that ends at the point, except at index 0, which takes the first segment.
  // Indices past the end use the last one: index 9 of five points gives points 3 and 4.
  size_t a = index == 0 ? 0 : std::min(index, points_.size() - 1) - 1;
  size_t b = std::min(a + 1, points_.size() - 1);
  if (index == 0) b = 1;
  return (points_[b].position - points_[a].position).Normalized();
}

}  // namespace vk::game
