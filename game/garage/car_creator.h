#pragma once
// Assembles the race car: paints the car's skin, grafts a working copy of its model onto the race
// scene's skeleton (body under the models holder, wheels into the wheel holders with their colliders
// sized, tyre trails and smoke on the rear wheels, extra wheels under the wheel-models holder, the
// pop-up headlight pivot), wires the brake and reverse lamps, scales the camera point by the car's
// camera distance and, on a night map, adds the headlight. Runs once per race, before the countdown.

#include <string>

namespace vk::engine {
class GameObject;
class Light;
}  // namespace vk::engine

namespace vk::game {

class CarInfo;
class CarTemplate;
class PopUpHeadlights;
class Skin;

class CarCreator {
 public:
  static constexpr float carMass = 500.0f;
  static constexpr float headlightHeight = 1.5f;
  static constexpr float headlightBack = 1.375f;  // metres behind the front half of the body box

  // With the car's first skin (SkinLibrary).
  CarCreator(const CarInfo& carInfo, CarTemplate& carTemplate, bool night = false);
  CarCreator(const CarInfo& carInfo, CarTemplate& carTemplate, Skin& skin, bool night = false);

  // The body object now under the models holder.
  engine::GameObject* Body() const { return body; }
  // The night headlight, or nullptr by day.
  engine::Light* Headlight() const { return headlight; }
  // The pop-up routine's component on the pivot, or nullptr for a car without pop-up lamps.
  PopUpHeadlights* PopUp() const { return popUp; }

 private:
  engine::GameObject* body = nullptr;
  engine::Light* headlight = nullptr;
  PopUpHeadlights* popUp = nullptr;
};

}  // namespace vk::game
