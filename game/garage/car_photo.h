#pragma once
// A car photographed on a turntable: the car assembled exactly as for a race (template, skin, paint,
// wheels, lamps), standing on a plain floor under a day or night sky, seen from three quarters in front.
// The `cars` sub-command writes one picture per car; the garage screens will use the same stage.

#include <string>

namespace vk::engine {
class Camera;
class GameObject;
}  // namespace vk::engine

namespace vk::game {

class CarInfo;
class CarTemplate;

class CarPhoto {
 public:
  struct Options {
    size_t skin = 0;
    bool night = false;
    bool brakeLights = false;
    float turn = 0.0f;  // degrees the car is turned on the turntable (0: nose toward the camera)
    bool withCar = true;
  };
  // The camera's place and aim.
  static constexpr float cameraHeight = 1.75f;
  struct Objects {
    engine::Camera* camera = nullptr;
    CarTemplate* car = nullptr;
  };

  // Builds the stage and the car in the active scene.
  static Objects Build(const CarInfo& info, const Options& options);
};

}  // namespace vk::game
