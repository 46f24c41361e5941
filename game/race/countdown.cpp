#include "game/race/countdown.h"

#include "engine/core/quaternion.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace vk::game {

std::vector<Countdown::Scene> Countdown::MakeScenes(std::function<void()> onSet, std::function<void()> onEnd) {
  std::vector<Scene> scenes;
  scenes.push_back({"Ready", Camera{{-0.78f, 0.77f, 1.69f}, {15.0f, 150.0f, 0.0f}}, nullptr});
  scenes.push_back({"Set", Camera{{0.73f, 0.37f, 1.36f}, {0.0f, 218.5f, 0.0f}}, std::move(onSet)});
  scenes.push_back({"Go", std::nullopt, std::move(onEnd)});
  return scenes;
}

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

engine::Routine Countdown::Steps(const engine::Transform& car, engine::Transform& camera, float multiplier,
                                 std::vector<Scene> scenes, Hooks hooks) {
  for (size_t i = 0; i < scenes.size(); ++i) {
    const Scene& scene = scenes[i];
    text = scene.text;
    if (hooks.showText) hooks.showText(text);
    if (scene.camera) Place(car, camera, *scene.camera, multiplier);
    if (scene.onStart) scene.onStart();
    if (hooks.playClip) hooks.playClip(static_cast<int>(i));
    for (int s = 0; s < stepsPerScene; ++s) co_await engine::WaitForFixedUpdate{};
  }
  running = false;
  if (hooks.close) hooks.close();
  engine::Destroy(gameObject());
}

}  // namespace vk::game
