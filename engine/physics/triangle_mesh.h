#pragma once
// Triangles for static mesh colliders (terrain, road): shared, read-only once built.

#include <cstdint>
#include <vector>

#include "engine/core/vector3.h"

namespace vk::engine {

struct TriangleMesh {
  std::vector<Vector3> vertices;
  std::vector<int32_t> indices;  // three per triangle, counter-clockwise or not: both faces collide

  size_t TriangleCount() const { return indices.size() / 3; }
};

}  // namespace vk::engine
