#pragma once
// Meshes built from code: unit shapes centred on the origin with normals and texture coordinates.

#include <memory>

#include "engine/render/mesh.h"

namespace vk::engine {

class Primitives {
 public:
  // An axis-aligned box of the given size; each face has its own vertices so edges stay sharp.
  static std::shared_ptr<Mesh> Box(Vector3 size = Vector3::One());
  // A flat rectangle in the XZ plane facing +Y, split into segments x segments quads.
  static std::shared_ptr<Mesh> Plane(float width, float depth, int segments = 1);
  // A UV sphere.
  static std::shared_ptr<Mesh> Sphere(float radius, int slices = 24, int stacks = 16);
  // A cone standing on the XZ plane (base at y = 0, tip at y = height) with a closed base.
  static std::shared_ptr<Mesh> Cone(float radius, float height, int slices = 16);
  // A flat quad in the XY plane facing -Z (towards a camera at the origin looking along +Z).
  static std::shared_ptr<Mesh> Quad(float width, float height);
};

}  // namespace vk::engine
