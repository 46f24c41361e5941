/*
 * Builds the countdown's window and plays its scenes as one routine. Begin opens the window,
 * gathers the labels, the trace, the clip player and the initializer's callbacks into scenes and
 * hooks, and passes them to Run, which starts Steps. The initializer has to stay alive until the
 * "Go" scene, where OnEnd destroys its object; no later step touches it.
 */
#include "game/race/countdown.h"

#include "engine/core/quaternion.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/car/car.h"
#include "game/config/trace_writer.h"
#include "game/race/camera_controller.h"
#include "game/race/info.h"
#include "game/race/initializer.h"
#include "game/race/library.h"
#include "game/race/ui.h"
#include "game/ui/ui_style.h"
#include "game/ui/windows_controller.h"

namespace vk::game {

// Begin looks the shadow label up by its object name "Shadow", so both places must use the same
// name. The shadow sits 6 units right of the text and 6 below it (174 against 180).
Countdown& Countdown::Build(engine::Transform& parent) {
  engine::GameObject& root = UiStyle::Stretched(parent, "Countdown");
  Countdown& countdown = root.AddComponent<Countdown>();
  // Big bold words a little above the middle, over the car.
  engine::Text& shadow = UiStyle::Label(root.transform(), "Shadow", "", UiTextSize::Hero, {1200.0f, 200.0f},
                                        {6.0f, 174.0f}, engine::TextAnchor::MiddleCenter, engine::Color(0, 0, 0, 0.45f), true);
  shadow.SetFontSize(180);
  countdown.text = &UiStyle::Label(root.transform(), "Text", "", UiTextSize::Hero, {1200.0f, 200.0f}, {0.0f, 180.0f},
                                   engine::TextAnchor::MiddleCenter, UiColors::Text, true);
  countdown.text->SetFontSize(180);
  root.SetActive(false);
  return countdown;
}

// Library::car must be set by now; Bootstrap does that before it asks for the countdown. With no
// camera controller the shots move this window's own transform, so Place still has a target.
void Countdown::Begin(Initializer& initializer) {
  UI* ui = Library::ui;
  if (ui != nullptr && ui->Windows() != nullptr) ui->Windows()->Open(*this);
  engine::Transform* camera = initializer.cameraController != nullptr ? &initializer.cameraController->transform() : nullptr;
  engine::Text* shadowText = nullptr;
  if (engine::Transform* s = transform().Find("Shadow")) shadowText = s->gameObject().GetComponent<engine::Text>();
  Hooks hooks;
  hooks.showText = [this, shadowText](const std::string& words) {
    if (text != nullptr) text->SetText(words);
    if (shadowText != nullptr) shadowText->SetText(words);
    TraceWriter::Write("countdown", {{"text", words}});
  };
  hooks.playClip = [](int scene) {
    if (audioClips) audioClips(scene);
  };
  hooks.close = [this] { Quit(); };
  Initializer* init = &initializer;
  Run(Library::car->transform(), camera != nullptr ? *camera : transform(), Info::carInfo.cameraDistanceMultiplier,
      MakeScenes([init] { init->OnSet(); }, [init] { init->OnEnd(); }), std::move(hooks));
}

std::vector<Countdown::Scene> Countdown::MakeScenes(std::function<void()> onSet, std::function<void()> onEnd) {
  std::vector<Scene> scenes;
  scenes.push_back({"Ready", Camera{{-0.78f, 0.77f, 1.69f}, {15.0f, 150.0f, 0.0f}}, nullptr});
  scenes.push_back({"Set", Camera{{0.73f, 0.37f, 1.36f}, {0.0f, 218.5f, 0.0f}}, std::move(onSet)});
  // No shot here, so Steps leaves the camera alone once OnEnd has handed it to its controller.
  scenes.push_back({"Go", std::nullopt, std::move(onEnd)});
  return scenes;
}

// The multiplier scales the offset but not the angles. With 2, the "Ready" shot stands 1.56 to the
// car's left, 1.54 up and 3.38 ahead; a car at yaw 90 gives the camera yaw 90 + 150 = 240.
void Countdown::Place(const engine::Transform& car, engine::Transform& camera, const Camera& shot,
                      float multiplier) {
  engine::Vector3 offset = car.Right() * shot.position.x + car.Up() * shot.position.y + car.Forward() * shot.position.z;
  camera.SetPosition(car.Position() + offset * multiplier);
  engine::Vector3 e = car.EulerAngles();
  camera.SetRotation(engine::Quaternion::Euler(e.x + shot.rotation.x, e.y + shot.rotation.y, e.z + shot.rotation.z));
}

void Countdown::Run(const engine::Transform& car, engine::Transform& camera, float multiplier,
                    std::vector<Scene> scenes, Hooks hooks) {
  running = true;
  StartRoutine(Steps(car, camera, multiplier, std::move(scenes), std::move(hooks)));
}

// Scenes and hooks are held by value because the routine outlives the call to Run; car and camera
// are references and must stay valid while shots are placed.
engine::Routine Countdown::Steps(const engine::Transform& car, engine::Transform& camera, float multiplier,
                                 std::vector<Scene> scenes, Hooks hooks) {
  for (size_t i = 0; i < scenes.size(); ++i) {
    const Scene& scene = scenes[i];
    shown = scene.text;
    if (hooks.showText) hooks.showText(shown);
    if (scene.camera) Place(car, camera, *scene.camera, multiplier);
    if (scene.onStart) scene.onStart();
    if (hooks.playClip) hooks.playClip(static_cast<int>(i));
    for (int s = 0; s < stepsPerScene; ++s) co_await engine::WaitForFixedUpdate{};
  }
  // Cleared before the close hook, so code called from there sees IsRunning as false. Destroying
  // comes last because the hook still uses this component.
  running = false;
  if (hooks.close) hooks.close();
  engine::Destroy(gameObject());
}

}  // namespace vk::game
