/*
 * Builds a car skin entirely in code, so a test knows each material, size and position beforehand.
 * SetUp starts a runtime with physics and ground; a test then calls MakeSkin, which assembles a
 * template, lets CarModelBuilder finish it and collects its paintwork, and may step the world with
 * Run. The fixture keeps pointers to the same paint and lamp materials that the renderers hold, so
 * a change made through one is seen through the other. Another MakeSkin call replaces those
 * pointers, so they belong to the skin built last.
 */
#pragma once
// The smallest world for car assembly: a frame loop with physics, flat ground, a fresh store and profile,
// and a small hand-made car model whose parts sit at known places.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/template.h"
#include "game/car/car_data_folder.h"
#include "game/car/car_info.h"
#include "game/config/engine.h"
#include "game/garage/car_model.h"
#include "game/garage/car_model_builder.h"
#include "game/garage/skin.h"
#include "game/garage/skin_library.h"
#include "tests/game/progression/progression_fixture.h"

namespace vk::game::testing {

struct ModelSpec {
  // Road wheels, not counting the spare. They take the places table in order, so more than 4 would
  // land on the spare's place and then run past the table.
  int wheels = 4;
  bool spare = false;
  bool popUp = false;
  float bodyZ = -1.2f;  // the body object's z in the model (the car turns about this point)
};

class GarageWorld : public ProgressionFixture {
 protected:
  void SetUp() override {
    ProgressionFixture::SetUp();
    runtime = std::make_unique<engine::Runtime>();
    engine::Time::SetFixedDeltaTime(Engine::fixedDeltaTime);
    physics = std::make_unique<engine::PhysicsWorld>();
    runtime->AddSystem(*physics);
    engine::GameObject& ground = engine::GameObject::Create("Ground");
    ground.AddComponent<engine::BoxCollider>(engine::Vector3(400.0f, 1.0f, 400.0f));
    ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
    info = CarInfo::Find(CarDataFolder::CarsFolder(), "Toreno");
  }
  // The runtime was given the physics world by reference while the fixture owns it, so it is
  // unregistered before it is destroyed. The base fixture goes down last, the reverse of SetUp.
  void TearDown() override {
    runtime->RemoveSystem(*physics);
    physics.reset();
    runtime.reset();
    ProgressionFixture::TearDown();
  }

  // Frames of `seconds` each until `total` seconds have run.
  void Run(float total, float frame = 0.02f) {
    // The small margin keeps rounding in t from adding a frame: 0.1 s at 0.02 gives five. A total
    // that is no multiple is rounded up, so 0.05 s runs three frames.
    for (float t = 0.0f; t < total - 1e-4f; t += frame) runtime->Frame(frame);
  }

  static std::shared_ptr<engine::Material> Lit(const std::string& name, engine::Color color) {
    auto m = std::make_shared<engine::Material>(name);
    m->SetColor(color);
    return m;
  }

  // Body 1.8 x 1.0 x 4.2 centred 0.8 above the model's origin; wheels at x +-0.78, z +-1.25, y 0.31.
  static constexpr float wheelX = 0.78f, wheelZ = 1.25f, wheelY = 0.31f;
  Skin MakeSkin(const ModelSpec& spec) {
    auto model = std::make_shared<engine::Template>("TestCar");
    paint0 = Lit("Paint0", engine::Color(0.2f, 0.4f, 0.6f));
    paint1 = Lit("Paint1", engine::Color(1.0f, 1.0f, 1.0f));
    brake = Lit(CarModel::brakeLampMaterial, engine::Color(0.5f, 0.0f, 0.0f));
    reverse = Lit(CarModel::reverseLampMaterial, engine::Color(0.9f, 0.9f, 0.9f));
    engine::GameObject& body = model->CreateChild("Body");
    body.transform().SetLocalPosition({0.0f, 0.8f, spec.bodyZ});
    // The mesh is shifted back so the body still spans z -2.1..2.1 in the model.
    auto box = engine::Primitives::Box({1.8f, 1.0f, 4.2f});
    std::vector<engine::Vector3> v = box->Vertices();
    // With bodyZ -1.2 a vertex at z 2.1 moves to 3.3 in the body's space, and 3.3 - 1.2 is 2.1
    // again in the model.
    for (auto& p : v) p.z -= spec.bodyZ;
    box->SetVertices(v);
    // Two submeshes match the two paint materials. Both draw the whole box, and a default box's
    // triangles fit because the size changes only the vertex positions.
    box->SetSubMeshCount(2);
    box->SetTriangles(engine::Primitives::Box()->GetTriangles(0), 0);
    box->SetTriangles(engine::Primitives::Box()->GetTriangles(0), 1);
    engine::MeshRenderer& bodyRenderer = body.AddComponent<engine::MeshRenderer>(box);
    bodyRenderer.SetMaterials({paint0, paint1});
    engine::GameObject& lamps = model->CreateChild("Lamps", &body.transform());
    lamps.AddComponent<engine::MeshRenderer>(engine::Primitives::Box({1.2f, 0.1f, 0.1f})).SetMaterials({brake, reverse});
    const engine::Vector3 places[5] = {{-wheelX, wheelY, wheelZ}, {wheelX, wheelY, wheelZ}, {-wheelX, wheelY, -wheelZ},
                                       {wheelX, wheelY, -wheelZ}, {0.0f, 0.9f, -1.8f}};
    auto tyre = Lit("Tyre", engine::Color(0.1f, 0.1f, 0.1f));
    int count = spec.wheels + (spec.spare ? 1 : 0);
    for (int i = 0; i < count; ++i) {
      // The last wheel of a model with a spare jumps to place 4, however many come before it: with
      // 2 wheels and a spare, index 2 goes there and not to the rear left.
      int place = spec.spare && i == count - 1 ? 4 : i;
      engine::GameObject& w = model->CreateChild("Wheel" + std::to_string(i));
      w.transform().SetLocalPosition(places[place]);
      w.AddComponent<engine::MeshRenderer>(engine::Primitives::Box({0.2f, 0.62f, 0.62f}), tyre);
    }
    if (spec.popUp) {
      engine::GameObject& pivot = model->CreateChild("LightPivot");
      pivot.transform().SetLocalPosition({0.0f, 1.2f, 1.6f});
      engine::GameObject& pod = model->CreateChild("Pod", &pivot.transform());
      pod.AddComponent<engine::MeshRenderer>(engine::Primitives::Box({1.4f, 0.1f, 0.3f}), paint0);
    }
    // Finish runs once the last part is in place. It attaches the CarModel that tests look up on
    // copies, and the 62 comes back as its light.degree.
    CarModelBuilder::Finish(*model, 62);
    Skin skin;
    skin.name = "TestCar";
    skin.model = model;
    skin.paintwork = CarModelBuilder::CollectPaintwork(*model);
    return skin;
  }

  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<engine::PhysicsWorld> physics;
  CarInfo info;
  std::shared_ptr<engine::Material> paint0, paint1, brake, reverse;
};

}  // namespace vk::game::testing
