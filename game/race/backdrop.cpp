/*
 * Keeps the ring centred on the main camera and resizes it to the current fog on each late update.
 */
#include "game/race/backdrop.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"

namespace vk::game {

float Backdrop::Radius() {
  const float start = engine::RenderSettings::FogStartDistance();
  const float end = engine::RenderSettings::FogEndDistance();
  if (!engine::RenderSettings::Fog()) return 600.0f;
  // With fog from 100 to 500 the radius is 100 + 0.25 x 400 = 200; below 20 it is held at 20.
  return std::max(20.0f, start + fogShare * (end - start));
}

void Backdrop::LateUpdate() {
  engine::Camera* camera = engine::Camera::Main();
  if (camera == nullptr) return;
  const float radius = Radius();
  transform().SetPosition(camera->transform().Position());
  transform().SetLocalScale({radius, radius, radius});
}

}  // namespace vk::game
