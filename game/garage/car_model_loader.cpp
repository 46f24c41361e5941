/*
 * Builds a car model template from a glTF file and an optional settings file beside it. Load reads
 * the settings, makes the materials, then creates one object per node in file order, since nodes
 * refer to parents and materials by index. CarModelBuilder::Finish comes last, because it finds
 * the parts by name in the finished tree. Bad settings, a material index out of range or a missing
 * body end the load with a CarModelError.
 */
#include "game/garage/car_model_loader.h"

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/quaternion.h"
#include "engine/render/gltf_mesh_reader.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "game/garage/car_model.h"
#include "game/garage/car_model_builder.h"
#include "game/garage/pop_up_headlights.h"

namespace vk::game {

using engine::Material;

namespace {

std::shared_ptr<Material> MakeMaterial(const engine::GltfMaterialInfo& info) {
  auto m = std::make_shared<Material>(info.name, info.unlit ? Material::Shader::Unlit : Material::Shader::Standard);
  m->SetColor(info.color);
  if (info.doubleSided) m->SetCull(Material::CullMode::Off);
  if (info.transparent) {
    m->SetMode(Material::RenderMode::Transparent);
    m->SetZWrite(true);  // hides the ghost's own inner faces
  }
  bool glows = info.emission.r > 0.0f || info.emission.g > 0.0f || info.emission.b > 0.0f;
  // Transparent materials get no glow, in line with the variants made by
  // CarModelBuilder::Translucent.
  if (glows && !info.transparent) {
    engine::Color e = info.emission;
    // Stored even for lamps that start dark, so that switching them on later takes no more than
    // the keyword.
    m->SetColor("_EmissionColor", engine::Color(e.r * CarModelLoader::lampGlow, e.g * CarModelLoader::lampGlow,
                                                e.b * CarModelLoader::lampGlow, 1.0f));
    // Front lamps always shine; brake and reverse lamps wait for the car's lamp switch.
    if (info.name == CarModelLoader::frontLampMaterial) m->EnableKeyword(Material::kEmission);
  }
  return m;
}

void ReadSettings(const std::filesystem::path& file, CarModelLoader::Loaded& out) {
  std::ifstream in(file);
  if (!in) return;  // a model without settings: no pop-up lamps, the default bonnet camera
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    // A missing key keeps its default, but a value of the wrong type throws and is reported below
    // with the file's name.
    out.popUpDegree = j.value("popUpDegree", 0);
    if (j.contains("bonnetPosition")) {
      auto b = j["bonnetPosition"].get<std::vector<float>>();
      if (b.size() != 3) throw CarModelError(file.string() + ": \"bonnetPosition\" must be three numbers");
      out.bonnetPosition = {b[0], b[1], b[2]};
    }
  } catch (const nlohmann::json::exception& e) {
    throw CarModelError(file.string() + ": " + e.what());
  }
}

}  // namespace

CarModelLoader::Loaded CarModelLoader::Load(const std::filesystem::path& file) {
  engine::GltfFile gltf = engine::GltfFile::Read(file);
  Loaded out;
  std::filesystem::path settings = file;
  // The settings share the model's path and name: coupe.glb goes with coupe.json.
  settings.replace_extension(".json");
  ReadSettings(settings, out);

  // One engine material per file material; meshes use the shown ones, the ghost the translucent ones.
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<std::shared_ptr<Material>> temporary;
  for (const engine::GltfMaterialInfo& info : gltf.materials) {
    // Kept in file order, transparent ones included, so that a node's material index fits this
    // list directly.
    materials.push_back(MakeMaterial(info));
    if (info.transparent) temporary.push_back(materials.back());
  }

  out.model = std::make_shared<engine::Template>(file.stem().string());
  std::vector<engine::GameObject*> objects;
  // Finish turns the pivot by Down(), so turning the mesh by the inverse here cancels out and the
  // lamps rest just as the file shows them.
  const engine::Quaternion unfold = engine::Quaternion::Inverse(PopUpHeadlights::Down());
  for (const engine::GltfNodeInfo& node : gltf.nodes) {
    // A parent has to come before its children in the file. An index of -1, or one not created
    // yet, gives null, as for a top-level node.
    engine::Transform* parent = node.parent >= 0 && static_cast<size_t>(node.parent) < objects.size()
                                    ? &objects[static_cast<size_t>(node.parent)]->transform()
                                    : nullptr;
    engine::GameObject& object = out.model->CreateChild(node.name, parent);
    object.transform().SetLocalPosition(node.translation);
    // Added before the mesh test, so that nodes without a mesh also take their place and later
    // parent indices stay right.
    objects.push_back(&object);
    if (node.mesh == nullptr) continue;
    std::shared_ptr<engine::Mesh> mesh = node.mesh;
    if (node.name == "LightPivot") {
      // The file holds the lamps folded flat; the pivot rests turned by Down(), so the mesh is turned back.
      std::vector<engine::Vector3> v = mesh->Vertices(), n = mesh->Normals();
      for (auto& p : v) p = unfold * p;
      // The normals turn with the vertices, or the lighting would not match the new surface.
      for (auto& p : n) p = unfold * p;
      mesh->SetVertices(std::move(v));
      mesh->SetNormals(std::move(n));
    }
    std::vector<std::shared_ptr<Material>> used;
    for (int index : node.materials) {
      // The index comes from the file, so it is checked before use: with 3 materials, 0 to 2 pass
      // and 3 throws.
      if (index < 0 || static_cast<size_t>(index) >= materials.size()) {
        throw CarModelError(file.string() + ": node " + node.name + " names material " + std::to_string(index) +
                            " of " + std::to_string(materials.size()));
      }
      used.push_back(materials[static_cast<size_t>(index)]);
    }
    object.AddComponent<engine::MeshRenderer>(mesh).SetMaterials(std::move(used));
  }
  // Checked before Finish, which accepts a model without a body and would give it a unit box.
  if (out.model->Root().transform().Find("Body") == nullptr) {
    throw CarModelError(file.string() + ": the model has no \"Body\" node");
  }
  CarModelBuilder::Finish(*out.model, out.popUpDegree, std::move(temporary));
  return out;
}

}  // namespace vk::game
