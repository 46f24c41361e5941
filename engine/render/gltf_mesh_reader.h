#pragma once
// Reads the meshes of a glTF 2.0 binary file (.glb) as the engine's meshes: one node, one mesh, its
// primitives as sub-meshes. X is mirrored back from glTF's right-handed axes into the engine's (see
// content/gltf/gltf_writer.h), which also turns glTF's counter-clockwise front faces into clockwise ones.
// Node translations are applied to the vertices' owner by the caller; a node's scale is baked into its
// mesh's vertices (how quantised positions, KHR_mesh_quantization, come back to size); rotations are not
// read. Children are listed flat.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/vector3.h"
#include "engine/render/color.h"
#include "engine/render/mesh.h"

namespace vk::engine {

class GltfReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct GltfMaterialInfo {
  std::string name;
  Color color = Color::White();
  Color emission = Color(0, 0, 0, 1);
  bool unlit = false;
  bool transparent = false;
  bool doubleSided = false;
};

struct GltfNodeInfo {
  std::string name;
  std::shared_ptr<Mesh> mesh;    // nullptr for a node without one
  std::vector<int> materials;    // per sub-mesh, an index into GltfFile::materials
  Vector3 translation;
  int parent = -1;
};

struct GltfFile {
  std::vector<GltfMaterialInfo> materials;
  std::vector<GltfNodeInfo> nodes;

  // Throws GltfReadError naming the file and what is wrong with it: not glTF, a missing or mistyped
  // accessor, an index past the vertices, a primitive that is not triangles.
  static GltfFile Read(const std::filesystem::path& file);
};

}  // namespace vk::engine
