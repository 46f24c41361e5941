#pragma once
// A mesh being built by the generator: positions, normals, byte colours and one index list per
// material slot, with the shapes every part of a map is made of.

#include <array>
#include <cstdint>
#include <vector>

#include "content/gltf/gltf_writer.h"
#include "engine/core/vector3.h"
#include "engine/render/color.h"

namespace vk::content {

// Material slots shared by every map file (see MapMaterials in map_writer.cpp).
enum Slot : int { Ground = 0, Asphalt = 1, Marking = 2, Reflector = 3, Water = 4, Glow = 5, SlotCount = 6 };

struct MeshBuffer {
  std::vector<engine::Vector3> positions;
  std::vector<engine::Vector3> normals;
  std::vector<engine::Color> colors;
  std::array<std::vector<uint32_t>, SlotCount> indices;

  bool Empty() const { return positions.empty(); }
  size_t TriangleCount() const;
  uint32_t Vertex(engine::Vector3 p, engine::Vector3 n, engine::Color c);
  // Front faces wind clockwise seen from the front (the engine's rule).
  void Triangle(int slot, uint32_t a, uint32_t b, uint32_t c) { indices[static_cast<size_t>(slot)].insert(indices[static_cast<size_t>(slot)].end(), {a, b, c}); }
  void Quad(int slot, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a b c d clockwise
    Triangle(slot, a, b, c);
    Triangle(slot, a, c, d);
  }
  // A flat-shaded box of half sizes `half` turned by `yaw` radians about +Y.
  void Box(int slot, engine::Vector3 centre, engine::Vector3 half, float yaw, engine::Color color);
  // A cone (or a frustum with topRadius > 0) standing on `base`.
  void Cone(int slot, engine::Vector3 base, float radius, float topRadius, float height, int sides, engine::Color color,
            engine::Color topColor);
  // A rough ball: an octahedron (split once when `fine`), its corners pushed out by `bumps` (0..1) from `seed`.
  void Blob(int slot, engine::Vector3 centre, engine::Vector3 radii, uint64_t seed, float bumps, engine::Color color,
            bool fine = false);
  void Append(const MeshBuffer& other);
  // Flat normals from the faces where none were given (normal of zero length).
  void FillMissingNormals();

  // Vertex-cache order by meshoptimizer, then the glTF form. Without normals the reader makes them from
  // the faces, which is exact for flat-shaded pieces whose corners are not shared.
  GltfMeshData ToGltf(const std::string& name, bool withNormals = false) const;
  // The slot-0 triangles simplified (borders kept) until the surface would move by more than `metres`,
  // positions only: what a collider needs of a smooth surface, a fraction of what is drawn.
  MeshBuffer CollisionCopy(float metres) const;
};

}  // namespace vk::content
