#pragma once
// The engine's showcase: a fogged mountain valley under a day sky with a sun casting shadows, trees, a red
// lamp post, a car drifting in circles that leaves tyre marks and puffs of smoke, a minimap drawn by a
// second camera into a texture, and a UI with an animated title, a button that reacts to hover and
// click, and a text input. Everything is deterministic, so a picture of a given frame is always the same.
//
// The look is public so that checks can tell what a picture of the scene must show.

#include "engine/core/vector3.h"
#include "engine/render/color.h"

namespace vk::engine {
class Camera;
class Canvas;
class Button;
class EventSystem;
class InputField;
class Material;
class RectTransform;
class Text;
}  // namespace vk::engine

namespace vk::game {

class DemoScene {
 public:
  // The main camera.
  static constexpr engine::Vector3 kCameraPosition{0.0f, 7.0f, -12.0f};
  static constexpr engine::Vector3 kCameraEuler{14.0f, 0.0f, 0.0f};
  static constexpr float kFieldOfView = 60.0f;
  static constexpr float kFarClip = 400.0f;
  // Sky and fog: the horizon of the sky is the fog's colour, so fogged land meets the sky seamlessly.
  static constexpr engine::Color kSkyTop{0.22f, 0.45f, 0.85f, 1.0f};
  static constexpr engine::Color kSkyHorizon{0.75f, 0.82f, 0.9f, 1.0f};
  static constexpr engine::Color kSkyGround{0.5f, 0.55f, 0.6f, 1.0f};
  static constexpr engine::Color kFogColor = kSkyHorizon;
  static constexpr float kFogStart = 40.0f;
  static constexpr float kFogEnd = 140.0f;
  // The lamp post: a red post whose emission keeps it red in any light, near enough to be free of fog.
  static constexpr engine::Vector3 kLampPosition{5.0f, 1.5f, 14.0f};  // centre of the post
  static constexpr engine::Vector3 kLampSize{0.8f, 3.0f, 0.8f};
  static constexpr engine::Color kLampColor{0.9f, 0.15f, 0.1f, 1.0f};
  static constexpr engine::Color kLampEmission{0.6f, 0.05f, 0.02f, 1.0f};
  // The drifting car's circle.
  static constexpr engine::Vector3 kCircleCentre{-12.0f, 0.0f, 26.0f};
  static constexpr float kCircleRadius = 7.0f;
  // The button's colour while the pointer is elsewhere.
  static constexpr engine::Color kButtonColor{0.15f, 0.35f, 0.7f, 1.0f};

  // Height of the land in metres: flat along the valley floor, hills rising beside it and the pass
  // climbing ahead, far into the fog.
  static float TerrainHeight(float x, float z);

  struct Objects {
    engine::Camera* camera = nullptr;
    engine::Camera* minimap = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::EventSystem* events = nullptr;
    engine::Button* button = nullptr;
    engine::Text* status = nullptr;
    engine::InputField* input = nullptr;
  };
  // Builds the scene in the active scene of the running Runtime and sets the world's look.
  static Objects Build();
  // The sky the scene uses (the same settings every time).
  static const engine::Material& Sky();
};

}  // namespace vk::game
