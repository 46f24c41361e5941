#pragma once
// A car skeleton built in code, for tests, tools and the scenario runner: a frame on the car layer with
// a rigid body (mass 500, centre of mass at the origin), a body box, four wheel spheres with their
// steering mounts and models, and a "CameraPoint" child. The frame's origin is on the ground when the
// wheels rest on it. Frozen until the car starts, as the race's skeleton is.

#include "game/car/car.h"

namespace vk::engine {
class GameObject;
}

namespace vk::game {

struct CarSkeleton {
  static constexpr float mass = 500.0f;
  static constexpr float wheelTrack = 0.75f;  // half the distance between left and right wheels
  static constexpr float bodyWidth = 1.7f;
  static constexpr float bodyHeight = 0.75f;
  static constexpr float bodyLength = 4.1f;
  static constexpr float bodyBottom = 0.35f;  // above the ground

  engine::GameObject* object = nullptr;
  Car* car = nullptr;
  CarParts parts;

  // Builds the skeleton with wheels of `info.wheel.size` and axles half the wheelbase ahead and behind.
  static CarSkeleton Build(const CarInfo& info, engine::Vector3 position = {},
                           engine::Quaternion rotation = engine::Quaternion::Identity());
};

}  // namespace vk::game
