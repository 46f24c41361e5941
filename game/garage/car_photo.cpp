/*
 * Fills the active scene with a stage, an optional car and a tagged main camera, and hands back
 * pointers to the last two. Build works in order: Stage sets the shared render settings and
 * creates the sun, floor and disc, then the car is assembled at the origin, then the camera is
 * aimed at it. Each call replaces the render settings of the one before but adds its objects to
 * those already in the scene, so a caller that builds again has to clear the scene first.
 */
#include "game/garage/car_photo.h"

#include <memory>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"
#include "game/car/car_info.h"
#include "game/garage/car_creator.h"
#include "game/garage/car_light.h"
#include "game/garage/car_template.h"
#include "game/garage/skin_library.h"

namespace vk::game {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Vector3;

namespace {

std::shared_ptr<Material> Lit(const char* name, Color color) {
  auto m = std::make_shared<Material>(name);
  m->SetColor(color);
  return m;
}

void Stage(bool night) {
  // Has to come first: it drops what an earlier stage or scene left behind, and would also drop
  // the settings made below.
  engine::RenderSettings::Reset();
  if (night) {
    engine::RenderSettings::SetSkybox(Material::CreateNightSky());
    engine::RenderSettings::SetAmbientLight(Color(0.16f, 0.18f, 0.26f));
  } else {
    engine::RenderSettings::SetSkybox(
        Material::CreateDaySky(Color(0.3f, 0.5f, 0.85f), Color(0.78f, 0.85f, 0.92f), Color(0.4f, 0.42f, 0.4f)));
    engine::RenderSettings::SetAmbientLight(Color(0.48f, 0.52f, 0.6f));
  }
  engine::RenderSettings::SetFog(true);
  // By day this repeats the second sky colour, so the floor fades into the sky. The floor reaches
  // 120 units from the centre, beyond the fog's end at 90, which keeps its edge hidden.
  engine::RenderSettings::SetFogColor(night ? Color(0.02f, 0.03f, 0.06f) : Color(0.78f, 0.85f, 0.92f));
  engine::RenderSettings::SetFogStartDistance(25.0f);
  engine::RenderSettings::SetFogEndDistance(90.0f);
  engine::RenderSettings::SetShadowDistance(30.0f);

  GameObject& sun = GameObject::Create("Sun");
  sun.transform().SetEulerAngles({night ? 25.0f : 50.0f, -35.0f, 0.0f});
  engine::Light& light = sun.AddComponent<engine::Light>();
  light.SetColor(night ? Color(0.35f, 0.4f, 0.6f) : Color(1.0f, 0.96f, 0.88f));
  light.SetIntensity(night ? 0.35f : 1.1f);
  light.SetShadows(engine::Light::Shadows::Soft);
  light.SetShadowStrength(0.75f);
  engine::RenderSettings::SetSun(&light);

  // A floor of asphalt with a lighter turntable disc under the car.
  GameObject& floor = GameObject::Create("Floor");
  floor.AddComponent<engine::MeshRenderer>(engine::Primitives::Plane(240.0f, 240.0f, 8),
                                            Lit("Asphalt", Color(0.3f, 0.31f, 0.32f)));
  GameObject& table = GameObject::Create("Turntable");
  table.transform().SetLocalScale({1.0f, 0.02f, 1.0f});
  // The sphere of radius 3.4 is flattened to a half height of 3.4 x 0.02 = 0.068, so from this
  // centre its top lies 0.05 above zero. It dips under the floor at a radius of about 3.28, which
  // is the edge one sees.
  table.transform().SetPosition({0.0f, -0.018f, 0.0f});
  table.AddComponent<engine::MeshRenderer>(engine::Primitives::Sphere(3.4f, 48, 8),
                                            Lit("Turntable", Color(0.4f, 0.41f, 0.43f)));
}

}  // namespace

// The scene owns what the returned pointers refer to, so they hold only until those objects are
// destroyed. Without a car, the car pointer stays null.
CarPhoto::Objects CarPhoto::Build(const CarInfo& info, const Options& options) {
  Stage(options.night);
  Objects out;
  if (options.withCar) {
    CarTemplate& car = CarTemplate::Create(info, Vector3::Zero(), engine::Quaternion::Euler(0.0f, options.turn, 0.0f));
    // The constructor does the assembling and the local is not used again; the brake lamps are
    // switched only after it has run.
    CarCreator creator(info, car, SkinLibrary::Get(info, options.skin), options.night);
    if (options.brakeLights) car.carLight->UpdateLights(ICarLight::Type::Brake);
    out.car = &car;
  }

  GameObject& cameraObject = GameObject::Create("Main Camera");
  cameraObject.SetTag(engine::Camera::kMainCameraTag);
  cameraObject.transform().SetPosition({-4.6f, cameraHeight, 5.2f});
  // LookAt turns the camera from where it stands, so the position is set first. The camera ends
  // about 7 units from its aim and 42 degrees off the car's nose at turn 0.
  cameraObject.transform().LookAt({0.0f, 0.62f, 0.1f});
  out.camera = &cameraObject.AddComponent<engine::Camera>();
  out.camera->SetFieldOfView(38.0f);
  out.camera->SetFarClipPlane(200.0f);
  return out;
}

}  // namespace vk::game
