#include "game/garage/car_stage.h"

#include <optional>

#include "engine/core/quaternion.h"
#include "engine/input/input.h"
#include "engine/input/touch.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_element.h"
#include "game/car/car_info.h"
#include "game/garage/car_model.h"
#include "game/garage/skin.h"
#include "game/garage/skin_library.h"
#include "game/ui/pointer.h"

namespace vk::game {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Vector3;

namespace {

// Far below every map and menu backdrop: the stage's camera sees only the stage.
constexpr Vector3 kStagePlace{0.0f, -4000.0f, 0.0f};
// The studio's colour: the camera clears to it and the fog fades the floor into it.
constexpr Color kStudio{0.055f, 0.071f, 0.11f, 1.0f};

std::shared_ptr<Material> Lit(const char* name, Color color) {
  auto m = std::make_shared<Material>(name);
  m->SetColor(color);
  return m;
}

// A soft dark patch under the car that turns with it: three stacked translucent ellipses, each a little
// smaller and so darker towards the middle.
void AddContactShadow(engine::Transform& car, Vector3 size, Vector3 centre) {
  static const std::shared_ptr<Material> shade = [] {
    auto m = std::make_shared<Material>("ContactShadow");
    m->SetMode(Material::RenderMode::Transparent);
    m->SetZWrite(false);
    m->SetColor(Color(0.0f, 0.0f, 0.02f, 0.22f));
    return m;
  }();
  const float scales[3] = {1.18f, 1.04f, 0.9f};
  for (int i = 0; i < 3; ++i) {
    GameObject& patch = GameObject::Create("ContactShadow" + std::to_string(i), &car);
    patch.transform().SetLocalPosition({centre.x, 0.012f + 0.002f * static_cast<float>(i), centre.z});
    patch.transform().SetLocalScale({size.x * 0.5f * scales[i], 0.001f, size.z * 0.5f * scales[i]});
    engine::MeshRenderer& r = patch.AddComponent<engine::MeshRenderer>(engine::Primitives::Sphere(1.0f, 32, 4), shade);
    r.SetShadowCasting(engine::ShadowCastingMode::Off);
  }
}

}  // namespace

// The shared look as it was before the stage set its own.
struct CarStage::Look {
  Color ambient;
  float ambientIntensity = 1.0f;
  bool fog = false;
  Color fogColor;
  float fogStart = 0.0f;
  float fogEnd = 0.0f;
  std::shared_ptr<Material> sky;
  float shadowDistance = 0.0f;
  engine::WeakHandle<engine::Light> sun;

  static Look Take() {
    Look l;
    l.ambient = engine::RenderSettings::AmbientLight();
    l.ambientIntensity = engine::RenderSettings::AmbientIntensity();
    l.fog = engine::RenderSettings::Fog();
    l.fogColor = engine::RenderSettings::FogColor();
    l.fogStart = engine::RenderSettings::FogStartDistance();
    l.fogEnd = engine::RenderSettings::FogEndDistance();
    l.sky = engine::RenderSettings::Skybox();
    l.shadowDistance = engine::RenderSettings::ShadowDistance();
    if (engine::Light* sun = engine::RenderSettings::Sun()) l.sun = sun->HandleAs<engine::Light>();
    return l;
  }
  void Give() const {
    engine::RenderSettings::SetAmbientLight(ambient);
    engine::RenderSettings::SetAmbientIntensity(ambientIntensity);
    engine::RenderSettings::SetFog(fog);
    engine::RenderSettings::SetFogColor(fogColor);
    engine::RenderSettings::SetFogStartDistance(fogStart);
    engine::RenderSettings::SetFogEndDistance(fogEnd);
    engine::RenderSettings::SetSkybox(sky);
    engine::RenderSettings::SetShadowDistance(shadowDistance);
    engine::RenderSettings::SetSun(sun.Get());
  }
};

CarStage& CarStage::Build() {
  GameObject& root = GameObject::Create("GarageStage");
  root.transform().SetPosition(kStagePlace);
  CarStage& stage = root.AddComponent<CarStage>();
  stage.look_ = std::make_shared<Look>(Look::Take());

  engine::RenderSettings::SetAmbientLight(Color(0.34f, 0.38f, 0.48f));
  engine::RenderSettings::SetAmbientIntensity(1.0f);
  engine::RenderSettings::SetFog(true);
  engine::RenderSettings::SetFogColor(kStudio);
  engine::RenderSettings::SetFogStartDistance(9.0f);
  engine::RenderSettings::SetFogEndDistance(30.0f);
  engine::RenderSettings::SetShadowDistance(20.0f);

  engine::Transform& parent = root.transform();
  // The key light from above and in front; it casts the car's shadow on the disc.
  GameObject& key = GameObject::Create("KeyLight", &parent);
  key.transform().SetEulerAngles({52.0f, -12.0f, 0.0f});
  engine::Light& sun = key.AddComponent<engine::Light>();
  sun.SetColor(Color(1.0f, 0.95f, 0.88f));
  sun.SetIntensity(1.05f);
  sun.SetShadows(engine::Light::Shadows::Soft);
  sun.SetShadowStrength(0.8f);
  engine::RenderSettings::SetSun(&sun);
  // A warm rim from behind and a cool fill from the camera's side, as in a photo studio.
  struct Lamp {
    const char* name;
    Vector3 at;
    Color color;
    float intensity;
  };
  const Lamp lamps[] = {
      {"RimLight", {-3.2f, 2.6f, 4.2f}, Color(1.0f, 0.62f, 0.32f), 1.6f},
      {"FillLight", {4.6f, 2.2f, -2.2f}, Color(0.55f, 0.7f, 1.0f), 0.8f},
  };
  for (const Lamp& lamp : lamps) {
    GameObject& o = GameObject::Create(lamp.name, &parent);
    o.transform().SetLocalPosition(lamp.at);
    engine::Light& l = o.AddComponent<engine::Light>();
    l.SetType(engine::Light::Type::Point);
    l.SetColor(lamp.color);
    l.SetIntensity(lamp.intensity);
    l.SetRange(12.0f);
  }

  // The studio floor and the turntable: a dark disc with a lighter rim.
  // Heights: the disc's top 5 mm above the car's ground, the rim's 1 cm below it, the floor 5 cm below,
  // so no two surfaces fight over a pixel.
  GameObject& floor = GameObject::Create("Floor", &parent);
  floor.transform().SetLocalPosition({0.0f, -0.05f, 0.0f});
  floor.AddComponent<engine::MeshRenderer>(engine::Primitives::Plane(80.0f, 80.0f, 4), Lit("StudioFloor", kStudio));
  GameObject& rim = GameObject::Create("TurntableRim", &parent);
  rim.transform().SetLocalScale({1.0f, 0.02f, 1.0f});
  rim.transform().SetLocalPosition({0.0f, -0.01f - 3.55f * 0.02f, 0.0f});
  rim.AddComponent<engine::MeshRenderer>(engine::Primitives::Sphere(3.55f, 64, 8),
                                         Lit("TurntableRim", Color(0.42f, 0.44f, 0.5f)));
  GameObject& disc = GameObject::Create("Turntable", &parent);
  disc.transform().SetLocalScale({1.0f, 0.02f, 1.0f});
  disc.transform().SetLocalPosition({0.0f, 0.005f - 3.4f * 0.02f, 0.0f});
  disc.AddComponent<engine::MeshRenderer>(engine::Primitives::Sphere(3.4f, 64, 8),
                                          Lit("Turntable", Color(0.16f, 0.18f, 0.22f)));
  // The stage's own pieces only take shadows: a flattened sphere would shade itself.
  for (GameObject* piece : {&floor, &rim, &disc}) {
    piece->GetComponent<engine::MeshRenderer>()->SetShadowCasting(engine::ShadowCastingMode::Off);
  }
  GameObject& holder = GameObject::Create("Car", &parent);
  stage.turntable_ = &holder.transform();

  // The camera: three quarters from the front, a little high, then slid along its right so the car
  // stands in the middle of what the windows' right-hand panel leaves free (a third of the width).
  GameObject& eye = GameObject::Create("GarageCamera", &parent);
  const Vector3 aim = kStagePlace + Vector3(0.0f, 0.55f, 0.0f);
  eye.transform().SetPosition(aim + Vector3(3.7f, 2.5f, -10.0f));
  eye.transform().LookAt(aim);
  const Vector3 slide = eye.transform().Right() * 2.0f;
  eye.transform().SetPosition(eye.transform().Position() + slide);
  eye.transform().LookAt(aim + slide);
  stage.camera_ = &eye.AddComponent<engine::Camera>();
  stage.camera_->SetFieldOfView(30.0f);
  stage.camera_->SetNearClipPlane(0.1f);
  stage.camera_->SetFarClipPlane(60.0f);
  stage.camera_->SetClearFlags(engine::Camera::ClearFlags::SolidColor);
  stage.camera_->SetBackgroundColor(kStudio);
  stage.camera_->SetDepth(-5.0f);
  stage.picture_ = std::make_shared<engine::RenderTexture>(pictureWidth, pictureHeight);
  stage.camera_->SetTargetTexture(stage.picture_);
  // The sun's shadows follow the main camera; the menu has none of its own.
  if (engine::Camera::Main() == nullptr) eye.SetTag(engine::Camera::kMainCameraTag);
  return stage;
}

void CarStage::Show(const CarInfo& car) {
  Clear();
  if (car.skins.empty()) return;
  Skin& skin = SkinLibrary::CurrentSkin(car);
  GameObject& copy = engine::Instantiate(*skin.model, turntable_);
  if (CarModel* model = copy.GetComponent<CarModel>()) {
    if (model->collider != nullptr) AddContactShadow(copy.transform(), model->collider->Size(), model->collider->Center());
    // A display piece: no collider, and the body's renderer casts no shadow, so only the wheels and
    // trim leave soft marks on the disc.
    if (!model->renderers.empty() && model->renderers[0] != nullptr) {
      model->renderers[0]->SetShadowCasting(engine::ShadowCastingMode::Off);
    }
    model->Wipe();
  }
  copy.transform().SetLocalPosition(Vector3::Zero());
  model_ = copy.Handle();
  skin_ = &skin;
  carId_ = car.id;
  skin.Paint(car.id);
  SetLocalRotation(localRotation_);
  RequestPicture();
}

void CarStage::RequestPicture() {
  drawFrames_ = 2;
  if (camera_ != nullptr) camera_->SetEnabled(true);
}

bool CarStage::Drawing() const { return camera_ != nullptr && camera_->Enabled(); }

void CarStage::LateUpdate() {
  // Runs before the frame is drawn: the camera draws while frames are left, then rests.
  if (camera_ == nullptr) return;
  if (drawFrames_ > 0) {
    --drawFrames_;
    camera_->SetEnabled(true);
  } else if (camera_->Enabled()) {
    camera_->SetEnabled(false);
  }
}

void CarStage::Clear() {
  if (GameObject* m = model_.Get()) engine::Destroy(*m);
  model_ = {};
  skin_ = nullptr;
  carId_.clear();
  RequestPicture();
}

void CarStage::SetLocalRotation(float degrees) {
  localRotation_ = degrees;
  if (GameObject* m = model_.Get()) m->transform().SetLocalRotation(engine::Quaternion::Euler(0.0f, degrees, 0.0f));
  RequestPicture();
}

void CarStage::Turn(engine::Vector2 delta) {
  SetLocalRotation(localRotation_ + Pointer::AAA(delta).Scaled().x * -rotationSpeed);
}

engine::RawImage& CarStage::AddView(engine::Transform& parent) {
  GameObject& o = engine::UiElement::Create("CarView", &parent);
  o.GetComponent<engine::RectTransform>()->Stretch();
  o.transform().SetSiblingIndex(0);
  engine::RawImage& image = o.AddComponent<engine::RawImage>();
  image.SetTexture(picture_);
  image.SetRaycastTarget(true);
  CarViewer& viewer = o.AddComponent<CarViewer>();
  viewer.stage = HandleAs<CarStage>();
  return image;
}

void CarStage::RestoreLook() {
  if (look_) look_->Give();
  look_.reset();
}

void CarViewer::OnPointerDown(engine::PointerEventData& data) {
  if (data.synthetic) return;
  held_ = true;
  pointerId_ = data.pointerId;
  last_ = data.position;
}

void CarViewer::OnPointerUp(engine::PointerEventData&) { held_ = false; }

void CarViewer::Update() {
  if (!held_) return;
  // Where the pointer that pressed the picture is now: the mouse, or the finger with its id.
  std::optional<engine::Vector2> now;
  if (pointerId_ == engine::PointerEventData::kMouse) {
    if (engine::Input::GetMouseButton(0)) now = engine::Input::MousePosition();
  } else {
    for (int i = 0; i < engine::Input::TouchCount(); ++i) {
      engine::Touch t = engine::Input::GetTouch(i);
      if (t.fingerId == pointerId_ && t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) {
        now = t.position;
      }
    }
  }
  if (!now) {
    held_ = false;
    return;
  }
  engine::Vector2 delta = *now - last_;
  last_ = *now;
  if (CarStage* s = stage.Get(); s != nullptr && (delta.x != 0.0f || delta.y != 0.0f)) s->Turn(delta);
}

}  // namespace vk::game
