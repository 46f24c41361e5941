/*
 * Picks the triangles of a map that the car can hit, and stores and reloads them as baked collider
 * bytes. Triangles decides by a node's name and material slots; Bake runs it over the nodes of a
 * glTF file and writes the results beside that file. Read loads the baked file whole and builds a
 * table of views into the loaded bytes, which Find searches by node name. Bake and Read share one
 * layout, so a change to either needs the matching change in the other.
 */
#include "game/race/map_colliders.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/physics/mesh_collider.h"
#include "game/race/map_info.h"

namespace vk::game {
namespace {

// "VKMC", the number of pieces, then per piece its name's length and name, its bytes' length and bytes.
constexpr uint32_t kMagic = 0x434d4b56;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Words go out in the machine's own byte order, and Read copies them back the same way. On a
// little-endian machine kMagic lands in the file as the bytes V, K, M, C.
void PutWord(std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), sizeof v); }

}  // namespace

std::shared_ptr<engine::TriangleMesh> MapColliders::Triangles(const engine::GltfNodeInfo& node) {
  if (!node.mesh) return nullptr;
  const std::string& n = node.name;
  // Material slots: 0 the ground (and verges, barrier faces), 1 the asphalt; markings and reflectors
  // lie on them and add nothing to hit.
  std::vector<int> slots;
  if (StartsWith(n, "Road_") || StartsWith(n, "LeadIn_") || StartsWith(n, "LeadOut_") || StartsWith(n, "RunOff_")) {
    slots = {0, 1};
  } else if (StartsWith(n, "Barrier_") || StartsWith(n, "Collider_")) {
    slots = {0};
  } else {
    return nullptr;
  }
  auto triangles = std::make_shared<engine::TriangleMesh>();
  // The whole vertex list is kept, even where submeshes are skipped, because the indices below are
  // copied without renumbering.
  triangles->vertices = node.mesh->Vertices();
  for (int s = 0; s < node.mesh->SubMeshCount() && static_cast<size_t>(s) < node.materials.size(); ++s) {
    // Submesh s has the slot materials[s]. A Road_ node with the slots {1, 3, 0} keeps submeshes 0
    // and 2 and drops the middle one.
    if (std::find(slots.begin(), slots.end(), node.materials[static_cast<size_t>(s)]) == slots.end()) continue;
    for (uint32_t i : node.mesh->GetTriangles(s)) triangles->indices.push_back(static_cast<int32_t>(i));
  }
  if (triangles->indices.empty()) return nullptr;
  return triangles;
}

std::filesystem::path MapColliders::BakedFile(const std::filesystem::path& gltf) {
  std::filesystem::path out = gltf;
  return out.replace_extension(".colliders");
}

void MapColliders::Bake(const std::filesystem::path& gltf) {
  const engine::GltfFile file = engine::GltfFile::Read(gltf);
  const std::filesystem::path target = BakedFile(gltf);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> pieces;
  for (const auto& node : file.nodes) {
    auto triangles = Triangles(node);
    if (triangles) pieces.emplace_back(node.name, engine::MeshCollider::Bake(*triangles));
  }
  PutWord(out, kMagic);
  PutWord(out, static_cast<uint32_t>(pieces.size()));
  for (const auto& [name, bytes] : pieces) {
    PutWord(out, static_cast<uint32_t>(name.size()));
    out.write(name.data(), static_cast<std::streamsize>(name.size()));
    PutWord(out, static_cast<uint32_t>(bytes.size()));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A failed open shows up here as well, since the stream keeps its failed state through the later
  // writes.
  if (!out) throw MapDataError("cannot write " + target.string());
}

MapColliders MapColliders::Read(const std::filesystem::path& gltf) {
  MapColliders out;
  const std::filesystem::path file = BakedFile(gltf);
  std::ifstream in(file, std::ios::binary);
  if (!in) return out;
  in.seekg(0, std::ios::end);
  // tellg gives -1 on failure; max turns that into 0 instead of a huge unsigned size.
  out.bytes_.resize(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(out.bytes_.data()), static_cast<std::streamsize>(out.bytes_.size()));
  if (!in) throw MapDataError("cannot read " + file.string());
  const std::vector<uint8_t>& b = out.bytes_;
  size_t at = 0;
  auto fail = [&](const std::string& why) -> MapDataError { return MapDataError(file.string() + ": " + why); };
  auto word = [&]() {
    // `at` never passes b.size(), so the remainder cannot wrap below zero. With 10 bytes and `at`
    // at 8, only 2 are left and the read is refused.
    if (b.size() - at < 4) throw fail("ends early");
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    at += 4;
    return v;
  };
  if (word() != kMagic) throw fail("is not a file of baked colliders");
  const uint32_t count = word();
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t nameSize = word();
    if (b.size() - at < nameSize) throw fail("ends early");
    std::string name(reinterpret_cast<const char*>(b.data() + at), nameSize);
    at += nameSize;
    const uint32_t size = word();
    if (b.size() - at < size) throw fail("ends early");
    // The span points into bytes_, which must not be resized from here on. Moving the object keeps
    // the spans valid, because a moved vector hands over its buffer. If two pieces share a name,
    // the later one wins.
    out.pieces_[name] = std::span<const uint8_t>(b.data() + at, size);
    at += size;
  }
  if (at != b.size()) throw fail("has bytes after its last piece");
  return out;
}

std::span<const uint8_t> MapColliders::Find(const std::string& piece) const {
  auto it = pieces_.find(piece);
  return it == pieces_.end() ? std::span<const uint8_t>() : it->second;
}

}  // namespace vk::game
