#pragma once
// A generated car model before it is written out: materials by name and a flat list of parts (nodes),
// each with a flat-shaded mesh whose primitives name their material. Engine axes and units: +X right,
// +Y up, +Z forward, metres; the model's origin is on the ground between the axles.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/vector3.h"

namespace vk::content {

struct CarMaterial {
  std::string name;
  std::array<float, 4> color = {1, 1, 1, 1};
  std::array<float, 3> emissive = {0, 0, 0};
  bool transparent = false;
  bool doubleSided = false;
};

struct CarPart {
  struct Primitive {
    std::string material;
    std::vector<uint32_t> indices;  // three per triangle, clockwise seen from outside
  };
  std::string name;
  std::string parent;  // empty: a root part
  engine::Vector3 translation;
  std::vector<engine::Vector3> positions;  // relative to the part's translation
  std::vector<engine::Vector3> normals;
  std::vector<Primitive> primitives;

  size_t TriangleCount() const;
};

struct CarAsset {
  std::string name;
  std::vector<CarMaterial> materials;  // the shown materials, then their translucent variants
  std::vector<CarPart> parts;

  const CarPart* FindPart(const std::string& partName) const;
  const CarMaterial* FindMaterial(const std::string& materialName, bool transparent = false) const;
};

}  // namespace vk::content
