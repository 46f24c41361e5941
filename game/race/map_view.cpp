/*
 * Stands a main camera on a road line to look at a map without a race. The constructor sets the
 * clip planes and, for a night land, makes the lamp; MoveTo then places both for a given distance
 * and may be called repeatedly.
 */
#include "game/race/map_view.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/scene/game_object.h"
#include "game/race/land_look.h"

namespace vk::game {

MapView::MapView(const LandInfo& land) {
  cameraObject_ = &engine::GameObject::Create("Race Camera");
  cameraObject_->SetTag(engine::Camera::kMainCameraTag);
  camera_ = &cameraObject_->AddComponent<engine::Camera>();
  camera_->SetFieldOfView(60.0f);
  camera_->SetNearClipPlane(0.3f);
  if (land.night) {
    camera_->SetClearFlags(engine::Camera::ClearFlags::SolidColor);
    camera_->SetBackgroundColor(engine::Color(0, 0, 0, 1));
    camera_->SetFarClipPlane(LandLook::nightFogEnd);
    // The car's headlights, from where they would be.
    lamp_ = &engine::GameObject::Create("Headlight");
    auto& light = lamp_->AddComponent<engine::Light>();
    light.SetType(engine::Light::Type::Spot);
    light.SetRange(45.0f);
    light.SetSpotAngle(70.0f);
    light.SetIntensity(2.4f);
    light.SetColor(engine::Color(1.0f, 0.96f, 0.88f));
  } else {
    camera_->SetFarClipPlane(static_cast<float>(land.fog.distance[1]) + LandLook::farBeyondFog);
  }
}

void MapView::MoveTo(const RoadLine& line, float distance) {
  const float at = std::clamp(distance, 0.0f, line.Length());
  RoadLine::Point p = line.Sample(at);
  RoadLine::Point ahead = line.Sample(std::min(at + 8.0f, line.Length()));
  engine::Vector3 forward = engine::Vector3(ahead.position.x - p.position.x, 0, ahead.position.z - p.position.z).Normalized();
  // The direction has length 1, or 0 when both samples coincide at the line's end. There the
  // heading of the last point takes over and the aim point is put 8 beyond it.
  if (forward.SqrMagnitude() < 0.5f) {
    engine::Vector3 end = line.Forward(line.Points().size() - 1);
    forward = engine::Vector3(end.x, 0, end.z).Normalized();
    ahead.position = p.position + forward * 8.0f;
  }
  cameraObject_->transform().SetPosition(p.position - forward * 5.5f + engine::Vector3(0, 2.1f, 0));
  cameraObject_->transform().LookAt(ahead.position + engine::Vector3(0, 0.9f, 0));
  // lamp_ stays null for a day land.
  if (lamp_ != nullptr) {
    lamp_->transform().SetPosition(p.position + engine::Vector3(0, 1.2f, 0) - forward * 1.0f);
    lamp_->transform().LookAt(p.position + forward * 20.0f);
  }
}

}  // namespace vk::game
