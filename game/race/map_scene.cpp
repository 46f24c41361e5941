/*
 * Turns a map's generated files into a playable scene. Build reads the JSON descriptions, derives
 * both directions' road lines, poses a root object by the downhill line and reads the glTF pieces
 * on parallel tasks. PieceBuilder sorts each mesh node by its name prefix into objects, colliders
 * and tiles, and shares materials and seen names across files. The root must be posed before a
 * piece is added, and FinishTiles must follow the last Add. Register wraps Build in scene
 * callbacks that catch its errors.
 */
#include "game/race/map_scene.h"

// Index
//   Files        reading map.json, road.json and the glTF pieces
//   Pieces       objects, materials, colliders, levels of detail
//   Directions   start and finish points of Downhill and Hillclimb
//   Registration the 84 scenes

#include <algorithm>
#include <cmath>
#include <fstream>
#include <future>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/quaternion.h"
#include "engine/physics/mesh_collider.h"
#include "engine/platform/folders.h"
#include "engine/render/gltf_mesh_reader.h"
#include "engine/render/light.h"
#include "engine/render/lod_group.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "game/config/scene.h"
#include "game/race/backdrop.h"
#include "game/race/info.h"
#include "game/race/land_info.h"
#include "game/race/map_colliders.h"
#include "game/race/map_layer.h"
#include "game/race/stock.h"

namespace vk::game {

using engine::GameObject;
using engine::Vector3;

namespace {

// ---------------------------------------------------------------- Files

nlohmann::json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw MapDataError("cannot read " + file.string() + " (was the content generated?)");
  try {
    return nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw MapDataError(file.string() + " is not valid JSON: " + e.what());
  }
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// ---------------------------------------------------------------- Pieces

class PieceBuilder {
 public:
  // Keeps references to root and land, so both must outlive the builder.
  PieceBuilder(GameObject& root, const LandInfo& land, float lodNear, float lodMid)
      : root_(root), land_(land), lodNear_(lodNear), lodMid_(lodMid) {
    // The distance of the coarsest level of detail, 70 past the fog's end: fog ending at 300 gives
    // 370. A night land uses a fixed 40 instead and gets 110.
    cull_ = (land.night ? 40.0f : static_cast<float>(land.fog.distance[1])) + 70.0f;
    road_ = &GameObject::Create("Road", &root.transform());
    barriers_ = &GameObject::Create("Barriers", &root.transform());
    terrain_ = &GameObject::Create("Terrain", &root.transform());
    far_ = &GameObject::Create("Far", &root.transform());
  }

  // `leads`: the roads leading into and out of a single section (the full route has the real road there).
  void Add(const engine::GltfFile& file, const MapColliders& baked, bool leads) {
    // Collide reads baked_, which points at the caller's data and so is valid only while Add runs;
    // it is cleared at the end.
    baked_ = &baked;
    for (const auto& node : file.nodes) {
      // The mesh test comes first, so a node without a mesh does not claim its name. Of two nodes
      // with one name the first added wins, which makes the order of the Add calls matter.
      if (!node.mesh || !seen_.insert(node.name).second) continue;  // a tile shared by two sections comes once
      auto materials = Materials(file, node);
      const std::string& n = node.name;
      if (!leads && (StartsWith(n, "LeadIn_") || StartsWith(n, "LeadOut_"))) continue;
      if (StartsWith(n, "Road_") || StartsWith(n, "LeadIn_") || StartsWith(n, "LeadOut_") || StartsWith(n, "RunOff_")) {
        Solid(n, *road_, node, materials, MapLayer::road);
      } else if (StartsWith(n, "Barrier_")) {
        Solid(n, *barriers_, node, materials, MapLayer::barrier);
      } else if (StartsWith(n, "Posts_")) {
        Visual(n, *barriers_, node, materials, MapLayer::scenery);
      } else if (StartsWith(n, "Collider_")) {
        // The ground's collision copy: simplified at generation, never drawn.
        GameObject& o = GameObject::Create(n, StartsWith(n, "Collider_Far_") ? &far_->transform() : &terrain_->transform());
        o.transform().SetLocalPosition(node.translation);
        o.SetLayer(MapLayer::terrain);
        // The collider hangs on an object outside the tile's LodGroup, so ground collision does
        // not depend on which level is drawn.
        Collide(o, node);
      } else if (StartsWith(n, "Far_")) {
        Visual(n, *far_, node, materials, MapLayer::terrain);
      } else if (StartsWith(n, "Terrain_") || StartsWith(n, "Scenery_")) {
        Tiled(node, materials);
      } else {
        // A name with no known prefix, such as Water, is still drawn but gets no collider.
        Visual(n, *far_, node, materials, MapLayer::terrain);
      }
    }
    baked_ = nullptr;
  }

  // The levels of detail, once every tile's pieces are in.
  void FinishTiles() {
    // Each tile gets three levels; one for which no node came keeps an empty renderer list. A
    // tile's pieces may come from several files, so a piece added after this would be missing from
    // its group.
    for (auto& [name, tile] : tiles_) {
      auto& group = tile.object->AddComponent<engine::LodGroup>();
      std::vector<engine::LodGroup::Level> levels(3);
      levels[0].distance = lodNear_;
      levels[1].distance = lodMid_;
      levels[2].distance = cull_;
      for (int k = 0; k < 3; ++k) levels[static_cast<size_t>(k)].renderers = tile.levels[k];
      group.SetLevels(std::move(levels));
      group.SetCentre(tile.centre);
    }
  }

  void Backdrop(const engine::GltfFile& file) {
    for (const auto& node : file.nodes) {
      if (!node.mesh) continue;
      GameObject& ring = GameObject::Create("Backdrop", &root_.transform());
      auto material = std::make_shared<engine::Material>("Backdrop", engine::Material::Shader::Unlit);
      // Drawn first and without depth: everything else covers it.
      material->SetRenderQueue(1000);
      material->SetZWrite(false);
      auto& renderer = ring.AddComponent<engine::MeshRenderer>(node.mesh, material);
      renderer.SetShadowCasting(engine::ShadowCastingMode::Off);
      renderer.SetReceiveShadows(false);
      // Qualified because inside this class the plain name Backdrop means the method.
      ring.AddComponent<game::Backdrop>();
      ring.SetLayer(MapLayer::scenery);
      if (land_.night) ring.SetActive(false);
    }
  }

 private:
  struct Tile {
    GameObject* object = nullptr;
    Vector3 centre;
    std::vector<engine::Renderer*> levels[3];
  };

  std::vector<std::shared_ptr<engine::Material>> Materials(const engine::GltfFile& file, const engine::GltfNodeInfo& node) {
    std::vector<std::shared_ptr<engine::Material>> out;
    for (int index : node.materials) {
      // A bad index gets the default material instead of being dropped, so later entries do not
      // shift: indices 0, 9, 1 with two materials give the first, the default and the second.
      if (index < 0 || static_cast<size_t>(index) >= file.materials.size()) {
        out.push_back(Material(engine::GltfMaterialInfo{}));
        continue;
      }
      out.push_back(Material(file.materials[static_cast<size_t>(index)]));
    }
    return out;
  }

  // Caches by name alone, across all files: the first description of a name decides colour, shader
  // and culling, and later ones with that name get the same object. Changing a returned material
  // therefore changes each piece that uses it.
  std::shared_ptr<engine::Material> Material(const engine::GltfMaterialInfo& info) {
    auto it = materials_.find(info.name);
    if (it != materials_.end()) return it->second;
    auto m = std::make_shared<engine::Material>(info.name, info.unlit ? engine::Material::Shader::Unlit
                                                                         : engine::Material::Shader::Standard);
    m->SetColor(info.color);
    if (info.emission.r + info.emission.g + info.emission.b > 0.0f) {
      m->SetColor("_EmissionColor", info.emission);
      m->EnableKeyword(engine::Material::kEmission);
    }
    if (info.doubleSided) m->SetCull(engine::Material::CullMode::Off);
    materials_[info.name] = m;
    return m;
  }

  engine::MeshRenderer& Visual(const std::string& name, GameObject& parent, const engine::GltfNodeInfo& node,
                               const std::vector<std::shared_ptr<engine::Material>>& materials, int layer) {
    GameObject& o = GameObject::Create(name, &parent.transform());
    o.transform().SetLocalPosition(node.translation);
    o.SetLayer(layer);
    auto& r = o.AddComponent<engine::MeshRenderer>(node.mesh);
    r.SetMaterials(materials);
    return r;
  }

  void Collide(GameObject& o, const engine::GltfNodeInfo& node) {
    // A node without triangles stays without a collider. With no baked bytes under its name the
    // collider is built from the triangles alone; otherwise both are handed over, and IsBaked
    // tells whether the bytes were used.
    auto triangles = MapColliders::Triangles(node);
    if (!triangles) return;
    std::span<const uint8_t> bytes = baked_->Find(node.name);
    if (bytes.empty()) {
      o.AddComponent<engine::MeshCollider>(std::move(triangles));
      return;
    }
    try {
      auto& collider = o.AddComponent<engine::MeshCollider>(std::move(triangles), bytes);
      if (!collider.IsBaked()) engine::Log::Info("map piece ", node.name, " differs from its baked collider: built at load");
    } catch (const std::invalid_argument& e) {
      throw MapDataError(node.name + ": " + e.what());
    }
  }

  void Solid(const std::string& name, GameObject& parent, const engine::GltfNodeInfo& node,
             const std::vector<std::shared_ptr<engine::Material>>& materials, int layer) {
    engine::MeshRenderer& r = Visual(name, parent, node, materials, layer);
    if (layer == MapLayer::road) r.SetShadowCasting(engine::ShadowCastingMode::Off);
    Collide(r.gameObject(), node);
  }

  void Tiled(const engine::GltfNodeInfo& node, const std::vector<std::shared_ptr<engine::Material>>& materials) {
    // Terrain_<x>_<z>_L<k> or Scenery_<x>_<z>_L<k>
    const std::string& n = node.name;
    // In Terrain_3_-2_L1 the suffix starts at index 12, so the key is the four characters from
    // index 8, 3_-2, and the level is 1. A name without _L is skipped.
    size_t lod = n.rfind("_L");
    if (lod == std::string::npos) return;
    const bool scenery = StartsWith(n, "Scenery_");
    // Both prefixes are 8 characters long. The key leaves them out, so terrain and scenery of one
    // tile share one object and one LodGroup.
    const std::string key = n.substr(scenery ? 8 : 8, lod - 8);
    // L5 becomes 2 and a suffix that is not a number reads as 0, which keeps the index inside the
    // three levels.
    int level = std::clamp(std::atoi(n.c_str() + lod + 2), 0, 2);
    Tile& tile = tiles_[key];
    if (tile.object == nullptr) {
      tile.object = &GameObject::Create("Tile_" + key, &terrain_->transform());
    }
    engine::MeshRenderer& r = Visual(n, *tile.object, node, materials, scenery ? MapLayer::scenery : MapLayer::terrain);
    if (!scenery) {
      r.SetShadowCasting(engine::ShadowCastingMode::Off);
      if (level == 0) {
        // The centre is kept in world space, so the root must already have its final pose. Only
        // the finest terrain sets it; scenery does not move it.
        tile.centre = root_.transform().TransformPoint(node.mesh->GetBounds().center + node.translation);
      }
    }
    tile.levels[level].push_back(&r);
  }

  GameObject& root_;
  const LandInfo& land_;
  float lodNear_, lodMid_, cull_;
  GameObject* road_;
  GameObject* barriers_;
  GameObject* terrain_;
  GameObject* far_;
  const MapColliders* baked_ = nullptr;
  std::set<std::string> seen_;
  std::map<std::string, Tile> tiles_;
  std::map<std::string, std::shared_ptr<engine::Material>> materials_;
};

// ---------------------------------------------------------------- Directions

float Heading(Vector3 forward) { return std::atan2(forward.x, forward.z) * 57.29577951f; }

// The start stands at the road's centre; its Euler angles give the car its heading through Car::Set
// (pitch +90, yaw +180). The finish is a gate across the road from its left edge, as wide as the
// MapInitializer's collider is deep.
void PlaceDirection(MapInitializer::TypeData& data, const RoadLine& line, float gateWidth) {
  const RoadLine::Point& first = line.Points().front();
  const RoadLine::Point& last = line.Points().back();
  float startHeading = Heading(line.Forward(0));
  data.start.position = first.position;
  // A heading of 30 is stored as (-90, -150, 0); with the +90 and +180 of Car::Set it comes back
  // as (0, 30, 0).
  data.start.rotation = {-90.0f, startHeading - 180.0f, 0.0f};
  float endHeading = Heading(line.Forward(line.Points().size() - 1));
  // The height is dropped before normalizing, so a banked road neither tilts the gate's offset nor
  // shortens it.
  Vector3 flatRight = Vector3(last.right.x, 0, last.right.z).Normalized();
  // With heading 0, right along +x and a gate width of 10, the point lies 5 to the left of the
  // road's end. The yaw of 90 turns the box's +z onto +x, and CreateCollider extends it 10 that
  // way, ending 5 to the right.
  data.finish.position = last.position - flatRight * (gateWidth * 0.5f);
  data.finish.rotation = {0.0f, endHeading + 90.0f, 0.0f};
}

}  // namespace

MapScene::Built MapScene::Build(const std::filesystem::path& dataFolder, const std::string& asset, int section) {
  const std::filesystem::path folder = dataFolder / "maps" / asset;
  const nlohmann::json index = ReadJson(folder / "map.json");
  const nlohmann::json road = ReadJson(folder / "road.json");
  const LandInfo land = LandInfo::Load(dataFolder / "lands" / (index.at("land").get<std::string>() + ".json"));
  Built built;
  built.downhill = RoadLine::FromJson(road, section, MapType::Downhill);
  RoadLine uphill = RoadLine::FromJson(road, section, MapType::Hillclimb);

  const char letter = MapInfo::SectionLetter(section);
  GameObject& root = GameObject::Create("Map " + asset + " " + letter);
  // The downhill line poses the map for both directions, so one scene serves either. This comes
  // before the pieces because Tiled uses the root's pose for its tile centres.
  root.transform().SetRotation(engine::Quaternion::Euler(0.0f, built.downhill.SceneYaw(), 0.0f));
  root.transform().SetPosition(built.downhill.ToScene(Vector3::Zero()));
  built.root = &root;

  const auto& lod = index.at("lodDistances");
  PieceBuilder pieces(root, land, lod.at(0).get<float>(), lod.at(1).get<float>());
  // The files are read side by side (reading is most of a load), then added in a fixed order.
  struct Loaded {
    engine::GltfFile gltf;
    MapColliders colliders;
  };
  std::vector<std::pair<std::future<Loaded>, bool>> files;
  auto read = [](std::filesystem::path file) { return Loaded{engine::GltfFile::Read(file), MapColliders::Read(file)}; };
  for (int s = 0; s < 3; ++s) {
    // Section 1 reads only sections[1] and the common file and keeps its lead roads; section 3
    // reads all three and the common file and leaves the lead roads out.
    if (section != 3 && s != section) continue;
    const std::filesystem::path file = folder / index.at("sections").at(static_cast<size_t>(s)).at("file").get<std::string>();
    files.emplace_back(std::async(std::launch::async, read, file), section != 3);
  }
  files.emplace_back(std::async(std::launch::async, read, folder / index.at("common").get<std::string>()), false);
  for (auto& [file, leads] : files) {
    // Waits for the task and rethrows its read error here. After a throw the remaining futures
    // wait for their tasks as they are destroyed, so no read outlives Build.
    Loaded loaded = file.get();
    pieces.Add(loaded.gltf, loaded.colliders, leads);
  }
  pieces.FinishTiles();
  pieces.Backdrop(engine::GltfFile::Read(folder / index.at("backdrop").get<std::string>()));

  GameObject& sun = GameObject::Create("Sun", &root.transform());
  // The angles are local, so the sun turns with the map and lights the land from the same side in
  // every section.
  sun.transform().SetLocalEulerAngles(land.sky.sunEuler);
  auto& light = sun.AddComponent<engine::Light>();
  light.SetType(engine::Light::Type::Directional);
  light.SetColor(land.sky.sun);
  light.SetIntensity(land.night ? 0.25f : 1.0f);
  light.SetShadows(land.night ? engine::Light::Shadows::None : engine::Light::Shadows::Soft);

  // Both directions' parents stand unturned at the scene's root, so their points' rotations are world ones.
  GameObject& downhill = GameObject::Create("Downhill");
  GameObject& hillclimb = GameObject::Create("Hillclimb");
  auto& initializer = root.AddComponent<MapInitializer>();
  const float gate = index.at("gateWidth").get<float>();
  // The box's depth must equal the width given to PlaceDirection, which sets the finish back by
  // half of it; otherwise the gate is no longer centred on the road.
  initializer.colliderSize = {0.1f, 4.0f, gate};
  PlaceDirection(initializer.downhill, built.downhill, gate);
  PlaceDirection(initializer.uphill, uphill, gate);
  initializer.downhill.parent = downhill.Handle();
  initializer.uphill.parent = hillclimb.Handle();
  built.initializer = &initializer;
  return built;
}

void MapScene::Register(engine::SceneManager& scenes, const std::filesystem::path& dataFolder) {
  std::vector<std::string> assets;
  try {
    // A failure anywhere in the list registers nothing, even when some names were already read.
    const nlohmann::json index = ReadJson(dataFolder / "maps" / "index.json");
    for (const auto& e : index.at("order")) assets.push_back(e.get<std::string>());
  } catch (const std::exception& e) {
    engine::Log::Error("no map scenes: ", e.what());
    return;
  }
  for (size_t m = 0; m < assets.size(); ++m) {
    for (int s = 0; s < 4; ++s) {
      const std::string asset = assets[m];
      // The map number is the position in the order list, so reordering that list moves scenes to
      // other build indices. By the header's formula map 5, section 3 gets 5 * 4 + 3 + 2 = 25.
      const int buildIndex = Info::GetMapSceneId(static_cast<int32_t>(m), s);
      // The callback is kept by the scene manager for later loads, so it holds its own copies of
      // the folder, asset and section.
      scenes.Register(buildIndex, asset + MapInfo::SectionLetter(s), [dataFolder, asset, s](engine::Scene&) {
        try {
          Build(dataFolder, asset, s);
        } catch (const std::exception& e) {
          engine::Log::Error("map scene ", asset, MapInfo::SectionLetter(s), " could not be built: ", e.what());
          // MapInitializer::Start normally clears this flag, but a build that failed may not have
          // got as far as creating one.
          Scene::IsLoading = false;
        }
      });
    }
  }
}

// The generated maps live in the packed folder only (VK_DATA_DIR may point at the hand-written records).
void RegisterMapScenes(engine::SceneManager& scenes) { MapScene::Register(scenes, engine::Folders::PackedFolder()); }

}  // namespace vk::game
