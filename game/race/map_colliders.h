#pragma once
// Which pieces of a map's glTF files the car meets, and with which of their triangles. The map scene
// builds its colliders from this, and the content generator bakes the same colliders' Bullet meshes
// ahead of time into a file beside each glTF file (section_A.glb -> section_A.colliders), so that
// loading a map only copies them in. A piece missing from that file (a map edited in a 3D tool) is
// built at load as before.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/physics/triangle_mesh.h"
#include "engine/render/gltf_mesh_reader.h"

namespace vk::game {

class MapColliders {
 public:
  MapColliders() = default;
  MapColliders(const MapColliders&) = delete;  // the table points into its own bytes
  MapColliders(MapColliders&&) = default;
  MapColliders& operator=(MapColliders&&) = default;

  // The colliding triangles of `node`, or nullptr for a piece the car does not meet.
  static std::shared_ptr<engine::TriangleMesh> Triangles(const engine::GltfNodeInfo& node);
  static std::filesystem::path BakedFile(const std::filesystem::path& gltf);

  // Bakes every colliding piece of the glTF file `gltf` into its baked file.
  static void Bake(const std::filesystem::path& gltf);
  // The baked file of `gltf`; none at all gives an empty table. Throws MapDataError for a damaged one.
  static MapColliders Read(const std::filesystem::path& gltf);

  // The piece's baked bytes, empty when it has none.
  std::span<const uint8_t> Find(const std::string& piece) const;
  size_t Size() const { return pieces_.size(); }

 private:
  std::vector<uint8_t> bytes_;
  std::unordered_map<std::string, std::span<const uint8_t>> pieces_;
};

}  // namespace vk::game
