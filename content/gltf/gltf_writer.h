#pragma once
// Writes our meshes as glTF 2.0 binary files (.glb) that any standard 3D tool opens.
//
// Axes: the engine is left-handed (+X right, +Y up, +Z forward), glTF right-handed with +Y up and +Z
// forward, so X is mirrored on the way out (and back in by engine/render/gltf_mesh_reader). The mirror
// also turns the engine's clockwise front faces into glTF's counter-clockwise ones, so index order stays.
// Output is byte-for-byte the same for the same input.
//
// A quantised writer (SetQuantized) stores positions as normalised 16-bit integers over each mesh's
// bounds and normals as normalised bytes (the standard KHR_mesh_quantization), undone by the mesh's node
// scale and translation, and indices as 16 bits where the vertices allow: about half the bytes, to a
// precision of a part in 65,000 of the mesh's size. Quantised meshes stand on nodes without children.
// Meshes that must meet their neighbours exactly (colliders, a road in chunks) are added as exact and
// stay in floats.

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vk::content {

class GltfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct GltfMaterial {
  std::string name;
  std::array<float, 4> color = {1, 1, 1, 1};
  std::array<float, 3> emissive = {0, 0, 0};
  bool doubleSided = false;
  bool unlit = false;        // written as KHR_materials_unlit
  bool transparent = false;  // alpha mode BLEND
};

struct GltfMeshData {
  struct Primitive {
    std::vector<uint32_t> indices;  // three per triangle
    int material = 0;
  };
  std::string name;
  std::vector<std::array<float, 3>> positions;  // engine axes
  std::vector<std::array<float, 3>> normals;    // empty or one per position
  std::vector<std::array<uint8_t, 4>> colors;   // empty or one per position, RGBA 0..255 (normalised)
  std::vector<Primitive> primitives;
};

class GltfWriter {
 public:
  int AddMaterial(const GltfMaterial& material);
  // Throws GltfError for attribute arrays of the wrong length or indices past the positions.
  int AddMesh(const GltfMeshData& mesh, bool exact = false);
  // A node at `translation` (engine axes), under `parent` (-1: a root of the scene); `mesh` -1 for none.
  int AddNode(const std::string& name, int mesh, std::array<float, 3> translation = {0, 0, 0}, int parent = -1);
  // Throws GltfError when the file cannot be written (or a quantised mesh's node has children).
  void Write(const std::filesystem::path& file) const;
  void SetQuantized(bool on) { quantized_ = on; }

  size_t MeshCount() const { return meshes_.size(); }

 private:
  struct Node {
    std::string name;
    int mesh;
    std::array<float, 3> translation;
    int parent;
  };
  std::vector<GltfMaterial> materials_;
  std::vector<GltfMeshData> meshes_;
  std::vector<bool> exact_;
  std::vector<Node> nodes_;
  bool quantized_ = false;
};

}  // namespace vk::content
