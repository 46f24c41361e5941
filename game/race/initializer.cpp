/*
 * Carries a race from scene load to "Go". Start launches Bootstrap, which prepares the land,
 * display and car, waits for the map scene and then gives the display the countdown together with
 * this object. The countdown calls back OnSet and, one scene later, OnEnd, which starts the race
 * objects and destroys this one. Most references are optional and skipped when null, but car must
 * be set, since Bootstrap and OnEnd use it unchecked.
 */
#include "game/race/initializer.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/motion_blur.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"
#include "game/audio/car_audio.h"
#include "game/car/car.h"
#include "game/config/scene.h"
#include "game/config/trace_writer.h"
#include "game/ghost/ghost.h"
#include "game/input/control.h"
#include "game/progression/award.h"
#include "game/progression/preference.h"
#include "game/progression/progress.h"
#include "game/race/camera_controller.h"
#include "game/race/controller.h"
#include "game/race/countdown.h"
#include "game/race/info.h"
#include "game/race/land_info.h"
#include "game/race/land_look.h"
#include "game/race/library.h"
#include "game/race/mini_map.h"
#include "game/race/ui.h"

namespace vk::game {

namespace {

// Every setting other than Advanced gives the Simple drift model.
DriftType PhysicsDrift() {
  return Preference::physics == Preference::Physics::Advanced ? DriftType::Advanced : DriftType::Simple;
}

}  // namespace

void Initializer::Start() {
  // Unscaled time, so the measured load does not depend on the game's time scale.
  startedAt = engine::Time::UnscaledNow();
  StartRoutine(Bootstrap());
}

engine::Routine Initializer::Bootstrap() {
  // 1. A new race's awards.
  Award::ClearAwards();
  Info::awards.clear();
  // 2. The road, added to this scene; its objects come alive at a later frame.
  Scene::LoadAdditive(Info::MapSceneId());
  // 3-5. The land's look, the display, the touch layout.
  ApplyLandInfo();
  if (ui != nullptr) {
    ui->Begin();
    if (Preference::IsTouchControl()) ui->PrepareForTouch();
  }
  // 6-9. The car: taken from the skeleton, assembled, and its driving model set up.
  Library::car = car;
  if (assembly) assembly();
  // An explicit upgrade is passed on as given, while the owned level is raised to at least 0: a
  // stored -1 would become 0.
  int level = upgrade ? *upgrade : std::max(0, Progress::GetCarUpgrade(Info::carInfo.id));
  car->Begin(Info::carInfo, level, parts, carLight, carAudio, Info::mapType, PhysicsDrift());
  // Runs after car->Begin, so the audio gets a car that is already set up. The cast yields null
  // for a missing carAudio or another implementation, and the step is skipped.
  if (auto* audio = dynamic_cast<CarAudio*>(carAudio)) audio->Begin(Info::carInfo, *car);
  // 10. The map scene places the start and finish (and the car at a Hillclimb start), then clears the flag.
  co_await engine::WaitWhile([] { return Scene::IsLoading; });
  // 11-12.
  if (curtain != nullptr) engine::Destroy(*curtain);
  // Taken after the wait, so the figure includes loading the map scene.
  bootstrapSeconds = engine::Time::UnscaledNow() - startedAt;
  TraceWriter::Write("phase", {{"phase", "Countdown"}});
  // Without a display or a countdown the routine ends here, and nothing in it calls OnSet or
  // OnEnd.
  if (ui != nullptr && countdown != nullptr) ui->ShowCountdown(*countdown, *this);
}

// Night and day are separate paths: night returns early and leaves the sun's colour and angle as
// they were, only dimming it.
void Initializer::ApplyLandInfo() {
  const LandInfo& land = Info::LandInfo();
  engine::Camera* camera = cameraController != nullptr ? cameraController->Camera() : nullptr;
  engine::RenderSettings::SetFog(true);
  if (land.night) {
    if (camera != nullptr) {
      camera->SetClearFlags(engine::Camera::ClearFlags::SolidColor);
      camera->SetBackgroundColor(engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
      // The same 40 as the fog's end below. Fog and background are both black, so objects have
      // faded out completely by the distance at which the camera stops drawing them.
      camera->SetFarClipPlane(40.0f);
    }
    if (nightSkybox) engine::RenderSettings::SetSkybox(nightSkybox);
    engine::RenderSettings::SetAmbientIntensity(0.5f);
    engine::RenderSettings::SetFogColor(engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
    engine::RenderSettings::SetFogStartDistance(0.0f);
    engine::RenderSettings::SetFogEndDistance(40.0f);
    if (engine::Light* sun = engine::RenderSettings::Sun()) sun->SetIntensity(0.08f);  // starlight
    return;
  }
  if (camera != nullptr) {
    // Past the end of the fog, or the far plane cuts distant rock pillars and leaves their tops in the sky.
    camera->SetFarClipPlane(std::max(camera->FarClipPlane(), static_cast<float>(land.fog.distance[1]) + LandLook::farBeyondFog));
    int level = engine::QualitySettings::GetLevel();
    // Quality levels 0 and 1 replace the distance just computed with a fixed, shorter or longer
    // one; higher levels keep it.
    if (level == 0) camera->SetFarClipPlane(80.0f);
    if (level == 1) camera->SetFarClipPlane(100.0f);
  }
  engine::RenderSettings::SetSkybox(engine::Material::CreateDaySky(land.sky.top, land.sky.horizon, land.sky.ground));
  engine::RenderSettings::SetAmbientLight(land.sky.ambient);
  engine::RenderSettings::SetFogColor(land.fog.color);
  engine::RenderSettings::SetFogStartDistance(static_cast<float>(land.fog.distance[0]));
  engine::RenderSettings::SetFogEndDistance(static_cast<float>(land.fog.distance[1]));
  if (engine::Light* sun = engine::RenderSettings::Sun()) {
    sun->SetColor(land.sky.sun);
    sun->transform().SetEulerAngles(land.sky.sunEuler);
  }
}

// Runs one countdown scene before OnEnd, so the ghost's playback begins 50 physics steps ahead of
// StartCar.
void Initializer::OnSet() {
  if (ghost != nullptr) ghost->Play();
}

void Initializer::OnEnd() {
  car->StartCar();
  if (control != nullptr) {
    // A driver factory takes precedence over the player's device; otherwise Control receives the
    // display's touch factory.
    if (driver) {
      control->Begin(driver(*car), *car);
    } else {
      control->Begin(UI::TouchFactory(), *car);
    }
  }
  if (controller != nullptr) controller->Begin();
  if (cameraController != nullptr) cameraController->Begin(*car);
  if (miniMap != nullptr) miniMap->Begin(*car);
  StartBlur();
  if (carTemplate != nullptr) engine::Destroy(*carTemplate);
  // Last, because the calls above still read this object's members. The countdown keeps a pointer
  // to it but does not use it after this call.
  engine::Destroy(gameObject());
}

// The blending is set before the effect is enabled, so it does not start with an old value.
// Disabled leaves the blending untouched.
void Initializer::StartBlur() {
  if (motion == nullptr) return;
  switch (Preference::blur) {
    case Preference::Blur::Disabled: motion->SetEnabled(false); break;
    case Preference::Blur::Weak:
      motion->SetFrameBlending(0.3f);
      motion->SetEnabled(true);
      break;
    case Preference::Blur::Strong:
      motion->SetFrameBlending(engine::MotionBlur::kPresetBlending);
      motion->SetEnabled(true);
      break;
  }
}

}  // namespace vk::game
