/*
 * Copies a car model into the glTF writer and saves it: materials go first because primitives
 * refer to them by index, then a node per part.
 */
#include "content/cars/car_gltf.h"

#include <map>

#include "content/gltf/gltf_writer.h"

namespace vk::content {

void WriteCarGlb(const CarAsset& asset, const std::filesystem::path& file) {
  GltfWriter writer;
  std::map<std::string, int> shown;
  for (const CarMaterial& m : asset.materials) {
    GltfMaterial g;
    g.name = m.name;
    g.color = m.color;
    g.emissive = m.emissive;
    g.doubleSided = m.doubleSided;
    g.transparent = m.transparent;
    int index = writer.AddMaterial(g);
    // Translucent variants share their names with the opaque ones, so only the opaque index is
    // kept for the meshes.
    if (!m.transparent) shown.emplace(m.name, index);
  }
  std::map<std::string, int> nodes;
  for (const CarPart& part : asset.parts) {
    GltfMeshData mesh;
    mesh.name = part.name;
    for (const engine::Vector3& p : part.positions) mesh.positions.push_back({p.x, p.y, p.z});
    for (const engine::Vector3& n : part.normals) mesh.normals.push_back({n.x, n.y, n.z});
    for (const CarPart::Primitive& prim : part.primitives) {
      auto it = shown.find(prim.material);
      if (it == shown.end()) throw GltfError(asset.name + ": part " + part.name + " uses unknown material " + prim.material);
      mesh.primitives.push_back({prim.indices, it->second});
    }
    // Here -1 stands for no mesh, and below for no parent.
    int meshIndex = mesh.primitives.empty() ? -1 : writer.AddMesh(mesh);
    // A parent must come before its children in the list; otherwise at() throws std::out_of_range.
    int parent = part.parent.empty() ? -1 : nodes.at(part.parent);
    nodes[part.name] = writer.AddNode(part.name, meshIndex, {part.translation.x, part.translation.y, part.translation.z}, parent);
  }
  writer.Write(file);
}

}  // namespace vk::content
