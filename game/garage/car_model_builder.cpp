/*
 * Wires a tree of named parts into a CarModel and gathers its paintable materials. Finish collects
 * the renderers, sorts the root's children by name, measures the body box and fills in missing
 * translucent variants, so the whole tree must be built before it is called. Placeholder builds
 * such a tree from boxes, using the same part and material names, and passes it through Finish
 * like any other model.
 */
#include "game/garage/car_model_builder.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "game/car/car_info.h"
#include "game/garage/car_model.h"
#include "game/garage/paintwork.h"
#include "game/garage/pop_up_headlights.h"

namespace vk::game {

using engine::GameObject;
using engine::Material;
using engine::Vector3;

namespace {

// The box around every renderer under `object`, in the root's space (the model root sits at identity).
void Enclose(const GameObject& object, const engine::Transform& root, engine::Bounds& box, bool& any) {
  if (auto* r = object.GetComponent<engine::MeshRenderer>(); r != nullptr && r->GetMesh() != nullptr) {
    const engine::Bounds& b = r->GetMesh()->GetBounds();
    Vector3 lo = b.Min(), hi = b.Max();
    // The bits of i pick the corner: 5 is binary 101 and takes hi.x, lo.y, hi.z. All eight are
    // needed, because on a turned part the two extreme corners alone no longer span the box.
    for (int i = 0; i < 8; ++i) {
      Vector3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
      Vector3 p = root.InverseTransformPoint(object.transform().TransformPoint(corner));
      if (!any) {
        // The first point starts a box of zero size, so whatever `box` held before does not count.
        // `any` is shared through the recursion and stays false when no mesh is found.
        box = engine::Bounds{p, Vector3::Zero()};
        any = true;
      } else {
        box.Encapsulate(p);
      }
    }
  }
  for (int i = 0; i < object.transform().ChildCount(); ++i) {
    Enclose(object.transform().GetChild(i).gameObject(), root, box, any);
  }
}

int WheelIndex(const std::string& name) {
  // The length test comes first, which makes name[5] valid. "Wheel3" gives 3; "Wheel", "WheelX"
  // and "Wheel10" give -1.
  if (name.size() != 6 || name.rfind("Wheel", 0) != 0 || name[5] < '0' || name[5] > '9') return -1;
  return name[5] - '0';
}

}  // namespace

std::shared_ptr<Material> CarModelBuilder::Translucent(const Material& material) {
  // Works on a copy, so the shown material stays as it is.
  auto m = std::make_shared<Material>(material);
  m->SetMode(Material::RenderMode::Transparent);
  m->SetZWrite(true);  // hides the ghost's own inner faces
  m->DisableKeyword(Material::kEmission);
  engine::Color c = m->GetColor();
  // Lowers the alpha but doesn't raise it: 1.0 becomes 0.38, while 0.2 stays 0.2.
  m->SetColor(c.WithAlpha(std::min(c.a, ghostAlpha)));
  return m;
}

void CarModelBuilder::Finish(engine::Template& model, int degree, std::vector<std::shared_ptr<Material>> temporary) {
  GameObject& root = model.Root();
  // An existing component is reused and its lists are refilled, so a second call doesn't add
  // another one.
  CarModel& car = root.GetComponent<CarModel>() != nullptr ? *root.GetComponent<CarModel>() : root.AddComponent<CarModel>();
  car.renderers.clear();
  for (engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>(true)) car.renderers.push_back(r);

  // Sorted by wheel number, whatever the order of the children. The list is then packed, so a gap
  // shifts the rest: without "Wheel1", "Wheel2" lands in slot 1, which counts as a front wheel.
  // Numbers should run from 0 without gaps.
  std::map<int, engine::Transform*> wheels;
  // Looks at the root's direct children; a wheel or pivot nested deeper is not picked up.
  for (int i = 0; i < root.transform().ChildCount(); ++i) {
    engine::Transform& child = root.transform().GetChild(i);
    const std::string& name = child.gameObject().Name();
    if (name == "Body") car.body = &child.gameObject();
    if (name == "LightPivot") car.light.pivot = &child;
    if (int w = WheelIndex(name); w >= 0) wheels[w] = &child;
  }
  car.wheels.clear();
  for (auto& [index, wheel] : wheels) car.wheels.push_back(wheel);
  car.light.degree = car.light.pivot != nullptr ? degree : 0;
  if (car.light.pivot != nullptr) car.light.pivot->SetLocalRotation(PopUpHeadlights::Down());

  // The body box: everything but the wheels and the lamps' pivot.
  engine::Bounds box;
  bool any = false;
  if (car.body != nullptr) Enclose(*car.body, root.transform(), box, any);
  if (car.collider == nullptr) car.collider = &root.AddComponent<engine::BoxCollider>();
  // A model whose body has no mesh gets a unit box at the origin instead of an empty one.
  car.collider->SetSize(any ? box.Size() : Vector3::One());
  car.collider->SetCenter(any ? box.center : Vector3::Zero());

  // One translucent variant per material name.
  car.temporaryMaterials = std::move(temporary);
  for (engine::Renderer* r : car.renderers) {
    for (const auto& m : r->Materials()) {
      if (m == nullptr) continue;
      // Variants read with the model win over made ones. Those added in this loop are searched
      // too, so a material shared by several renderers gets a single variant.
      bool have = std::any_of(car.temporaryMaterials.begin(), car.temporaryMaterials.end(),
                              [&](const auto& t) { return t->Name() == m->Name(); });
      if (!have) car.temporaryMaterials.push_back(Translucent(*m));
    }
  }
}

Paintwork CarModelBuilder::CollectPaintwork(const engine::Template& model) {
  // Keyed by number, so Paint10 comes after Paint2, which sorting by text would reverse. For a
  // number met again, emplace keeps the first material.
  std::map<int, std::shared_ptr<Material>> found;
  for (engine::MeshRenderer* r : model.Root().GetComponentsInChildren<engine::MeshRenderer>(true)) {
    for (const auto& m : r->Materials()) {
      if (m == nullptr || m->Name().rfind(paintPrefix, 0) != 0) continue;
      std::string digits = m->Name().substr(std::char_traits<char>::length(paintPrefix));
      // Skips names that merely begin with the prefix, such as "PaintTrim", which stoi could not
      // read.
      if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit)) continue;
      found.emplace(std::stoi(digits), m);
    }
  }
  Paintwork paintwork;
  for (auto& [index, material] : found) paintwork.materials.push_back(material);
  return paintwork;
}

std::shared_ptr<engine::Template> CarModelBuilder::Placeholder(const CarInfo& info) {
  auto model = std::make_shared<engine::Template>(info.id);
  auto lit = [](const char* name, engine::Color color) {
    auto m = std::make_shared<Material>(name);
    m->SetColor(color);
    return m;
  };
  auto paint = lit("Paint0", engine::Color(0.75f, 0.1f, 0.08f));
  auto glass = lit("Glass", engine::Color(0.12f, 0.15f, 0.2f));
  auto tyre = lit("Tyre", engine::Color(0.08f, 0.08f, 0.08f));
  auto brake = lit(CarModel::brakeLampMaterial, engine::Color(0.5f, 0.02f, 0.02f));
  // Sets just the glow colour; the lamp stays dark until the emission keyword is enabled.
  brake->SetColor("_EmissionColor", engine::Color(1.6f, 0.05f, 0.03f));
  auto reverse = lit(CarModel::reverseLampMaterial, engine::Color(0.8f, 0.8f, 0.8f));
  reverse->SetColor("_EmissionColor", engine::Color(1.4f, 1.4f, 1.3f));

  // The body reaches 0.8 beyond each axle: a wheelbase of 2.4 gives a length of 4.0, axles at 1.2
  // and -1.2 and ends at 2.0 and -2.0.
  float r = info.wheel.size, axle = info.wheelbase * 0.5f, length = info.wheelbase + 1.6f;
  GameObject& body = model->CreateChild("Body");
  body.transform().SetLocalPosition({0.0f, r + 0.25f, 0.0f});
  body.AddComponent<engine::MeshRenderer>(engine::Primitives::Box({1.7f, 0.55f, length}), paint);
  GameObject& cabin = model->CreateChild("Cabin", &body.transform());
  cabin.transform().SetLocalPosition({0.0f, 0.5f, -0.2f});
  cabin.AddComponent<engine::MeshRenderer>(engine::Primitives::Box({1.45f, 0.45f, length * 0.45f}), glass);
  for (float side : {-0.55f, 0.55f}) {
    GameObject& lamp = model->CreateChild(side < 0 ? "BrakeLampL" : "BrakeLampR", &body.transform());
    lamp.transform().SetLocalPosition({side, 0.1f, -length * 0.5f - 0.01f});
    lamp.AddComponent<engine::MeshRenderer>(engine::Primitives::Box({0.35f, 0.12f, 0.04f}), brake);
    GameObject& back = model->CreateChild(side < 0 ? "ReverseLampL" : "ReverseLampR", &body.transform());
    // Set inward of the brake lamp so the two don't overlap: its centre at about 0.30 puts its
    // outer edge at 0.36, and the brake lamp starts at 0.375.
    back.transform().SetLocalPosition({side * 0.55f, 0.1f, -length * 0.5f - 0.01f});
    back.AddComponent<engine::MeshRenderer>(engine::Primitives::Box({0.12f, 0.1f, 0.04f}), reverse);
  }
  // Front pair first, then rear, matching the slots CarModel expects. The height r is half the
  // wheel's size, so the wheels stand on height 0.
  const Vector3 places[4] = {{-0.75f, r, axle}, {0.75f, r, axle}, {-0.75f, r, -axle}, {0.75f, r, -axle}};
  auto wheelMesh = engine::Primitives::Box({0.22f, r * 2.0f, r * 2.0f});
  for (int i = 0; i < 4; ++i) {
    GameObject& wheel = model->CreateChild("Wheel" + std::to_string(i));
    wheel.transform().SetLocalPosition(places[i]);
    wheel.AddComponent<engine::MeshRenderer>(wheelMesh, tyre);
  }
  Finish(*model, 0);
  return model;
}

}  // namespace vk::game
