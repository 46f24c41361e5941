/*
 * Makes the files of one map, or of each listed map in turn: the road line, one glTF file per
 * section, one of shared pieces, the backdrop, an index and previews. BuildMap runs its stages in
 * a fixed order, since the road comes from the recipe, the terrain field from road and recipe, and
 * the meshes from all three. WritePieces then shares the meshes out by their section bits and
 * names. Exceptions are not caught here, so a failure ends the run and leaves the files written
 * before it.
 */
#include "content/maps/maps_group.h"

#include "game/race/map_colliders.h"

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/maps/map_builder.h"
#include "content/maps/map_recipe.h"
#include "content/maps/preview_renderer.h"
#include "content/maps/road_design.h"
#include "content/maps/terrain_field.h"
#include "game/race/map_colliders.h"

namespace vk::content {
namespace {

// Meshes refer to materials by position, so each file gets the full list in this order, even those
// it has no use for.
void AddMaterials(GltfWriter& w, const MapRecipe& r) {
  const bool night = r.land.info.night;
  // Same order as the slots of mesh_buffer.h.
  w.AddMaterial({"Ground", {1, 1, 1, 1}, {0, 0, 0}, false, false, false});
  w.AddMaterial({"Asphalt", {1, 1, 1, 1}, {0, 0, 0}, false, false, false});
  // Road paint catches the headlights: at night it gives back a little light of its own.
  w.AddMaterial({"Marking", {1, 1, 1, 1}, night ? std::array<float, 3>{0.22f, 0.22f, 0.2f} : std::array<float, 3>{0, 0, 0}, false, false, false});
  w.AddMaterial({"Reflector", {1, 1, 1, 1}, night ? std::array<float, 3>{0.9f, 0.6f, 0.3f} : std::array<float, 3>{0.3f, 0.2f, 0.1f}, false, false, false});
  w.AddMaterial({"Water", {1, 1, 1, 1}, {0, 0, 0}, false, false, false});
  w.AddMaterial({"Glow", {1, 1, 1, 1}, {1.0f, 0.35f, 0.05f}, false, false, false});
}

void WritePieces(const std::filesystem::path& file, const MapRecipe& r, const MapContent& content, uint8_t mask, bool common) {
  GltfWriter w;
  // Half the bytes, to a millimetre or two over a piece's size (the backdrop ring stays in floats).
  w.SetQuantized(true);
  AddMaterials(w, r);
  for (const MapPiece& p : content.pieces) {
    // rfind with position 0 tests for a prefix. Having all three bits is not enough to be common:
    // a barrier with sections 7 fails the name test and goes into each section file instead.
    bool isCommon = p.sections == 7 && (p.name.rfind("Far_", 0) == 0 || p.name.rfind("Collider_Far_", 0) == 0 || p.name == "Water");
    if (common != isCommon) continue;
    // A piece with sections 3 passes for masks 1 and 2 and fails for 4, so it is written into both
    // A and B.
    if (!common && (p.sections & mask) == 0) continue;
    if (p.mesh.TriangleCount() == 0) continue;
    // Ground keeps its normals: made from the faces of one tile alone they would show the tiles' seams.
    const bool ground = p.name.rfind("Terrain_", 0) == 0 || p.name.rfind("Far_", 0) == 0;
    GltfMeshData data = p.mesh.ToGltf(p.name, ground);
    if (p.name.rfind("Collider_", 0) == 0) data.colors.clear();  // never drawn
    // Pieces that meet their neighbours edge to edge under the car keep exact positions.
    const bool exact = p.name.rfind("Collider_", 0) == 0 || p.name.rfind("Road_", 0) == 0 || p.name.rfind("Lead", 0) == 0 ||
                       p.name.rfind("RunOff_", 0) == 0 || p.name.rfind("Barrier_", 0) == 0;
    int mesh = w.AddMesh(data, exact);
    w.AddNode(p.name, mesh);
  }
  w.Write(file);
  // Read back as the game reads it, so the baked meshes are made from the very triangles it will have.
  game::MapColliders::Bake(file);
}

// Gives three decimals and no exponent: 1234.5678 becomes 1234.568 and 0.1 becomes 0.100. The
// value must be finite, as JSON has no form for the others.
std::string Fixed(double v) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(3) << v;
  return s.str();
}

void WriteRoadLine(const std::filesystem::path& file, const MapRecipe& r, const RoadDesign& road) {
  // Written by hand so the numbers keep a fixed, short form.
  std::ofstream out(file, std::ios::binary);
  out << "{\"asset\": \"" << r.asset << "\", \"spacing\": " << Fixed(RoadDesign::spacing) << ",\n \"sections\": [";
  for (size_t s = 0; s < 3; ++s) {
    out << (s ? ", " : "") << "{\"letter\": \"" << "ABC"[s] << "\", \"first\": " << road.sections[s][0]
        << ", \"last\": " << road.sections[s][1] << "}";
  }
  out << "],\n \"points\": [\n";
  for (size_t i = 0; i < road.samples.size(); ++i) {
    const RoadSample& p = road.samples[i];
    // Each point is eight bare numbers told apart by place alone: position, right vector, width,
    // distance. The last row goes without a comma, which JSON would refuse.
    out << "  [" << Fixed(p.position.x) << ", " << Fixed(p.position.y) << ", " << Fixed(p.position.z) << ", "
        << Fixed(p.right.x) << ", " << Fixed(p.right.y) << ", " << Fixed(p.right.z) << ", " << Fixed(p.width) << ", "
        << Fixed(p.distance) << "]" << (i + 1 < road.samples.size() ? ",\n" : "\n");
  }
  out << " ]}\n";
  // Stream errors stick, so this one check covers the opening and the writes above.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void BuildMap(const GroupArgs& args, const std::string& asset) {
  MapRecipe recipe = MapRecipe::Load(args.data, asset);
  RoadDesign road = RoadDesign::Build(recipe);
  TerrainField field(road, recipe);
  MapContent content = MapContent::Build(recipe, road, field);
  const std::filesystem::path folder = args.out / "maps" / asset;
  // Must precede the first write, since opening a stream does not create folders.
  std::filesystem::create_directories(folder);
  WriteRoadLine(folder / "road.json", recipe, road);
  for (size_t s = 0; s < 3; ++s) {
    // The shift gives 1, 2 and 4, the bits of A, B and C in MapPiece::sections.
    WritePieces(folder / (std::string("section_") + "ABC"[s] + ".glb"), recipe, content, static_cast<uint8_t>(1u << s), false);
  }
  WritePieces(folder / "common.glb", recipe, content, 7, true);
  {
    GltfWriter w;
    AddMaterials(w, recipe);
    w.AddNode("Backdrop", w.AddMesh(content.backdrop.ToGltf("Backdrop")));
    w.Write(folder / "backdrop.glb");
  }
  nlohmann::ordered_json index;
  index["asset"] = asset;
  index["name"] = recipe.name;
  index["land"] = recipe.land.info.id;
  index["tileSize"] = MapContent::tileSize;
  index["lodDistances"] = {110, 240};
  index["gateWidth"] = std::round(content.gateWidth * 100.0f) / 100.0f;
  // Without water the level is written as null, not as the default of -1e9.
  index["waterLevel"] = content.hasWater ? nlohmann::ordered_json(std::round(content.waterLevel * 100) / 100) : nlohmann::ordered_json();
  // Measured on the terrain field, so it may differ from the climb asked for in the recipe.
  index["climb"] = std::round((field.Top() - field.Bottom()) * 10) / 10;
  // This reference lasts only until the next key is added to index, since ordered_json keeps its
  // members in a vector that may move; fill the sections before adding more.
  auto& sections = index["sections"];
  for (size_t s = 0; s < 3; ++s) {
    const auto& range = road.sections[s];
    float length = road.samples[range[1]].distance - road.samples[range[0]].distance;
    sections.push_back({{"letter", std::string(1, "ABC"[s])}, {"file", std::string("section_") + "ABC"[s] + ".glb"},
                        {"lengthMeters", std::round(length * 10) / 10}});
  }
  index["lengthMeters"] = std::round(road.Length() * 10) / 10;
  index["common"] = "common.glb";
  index["backdrop"] = "backdrop.glb";
  std::ofstream(folder / "map.json", std::ios::binary) << index.dump(2) << "\n";
  PreviewRenderer::WritePreviews(folder, recipe, road, field, content);
}

}  // namespace

int RunMapsGroup(const GroupArgs& args) {
  // A named part is not checked here; Load refuses it if the index does not list it.
  std::vector<std::string> assets = args.part.empty() ? MapAssets(args.data) : std::vector<std::string>{args.part};
  for (const auto& asset : assets) BuildMap(args, asset);
  return 0;
}

}  // namespace vk::content
