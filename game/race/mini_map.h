#pragma once
// The minimap: a camera looking straight down on the car, the car's heading pointing up in the picture.
// It follows once per frame from "Go" until the scene is left.

#include "engine/scene/component.h"

namespace vk::engine {
class Transform;
}

namespace vk::game {

class Car;

class MiniMap : public engine::Behaviour<MiniMap> {
 public:
  // Metres above the car body's centre. The roads climb far above the world's origin, so the height is
  // taken over the car rather than over the origin.
  static constexpr float height = 10.0f;

  MiniMap() { SetEnabled(false); }
  MiniMap(const MiniMap& other) : Behaviour(other), camera(other.camera) {}
  explicit MiniMap(engine::Transform* camera) : camera(camera) { SetEnabled(false); }

  void Begin(const Car& car);
  // Places the camera over the car now (the per-frame step).
  void Follow();

  engine::Transform* camera = nullptr;  // the minimap camera's object

 protected:
  void Update() override { Follow(); }

 private:
  const Car* car = nullptr;
};

}  // namespace vk::game
