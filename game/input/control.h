#pragma once
// The race's input controller: picks the device from the control option when the race starts, hands the
// car the steering filter the device wants, and once per frame (while the race runs) copies the
// device's values into the car's pedals and steering. Escape, or button 1 of the first joystick,
// toggles the pause.
//
// Per-frame order (RunUpdate): pause key; device Refresh; gas; brake (the handbrake presses the brake
// pedal too); steering.

#include <functional>
#include <memory>

#include "engine/scene/component.h"
#include "game/input/i_control.h"
#include "game/progression/preference.h"

namespace vk::game {

class Car;

class Control : public engine::Behaviour<Control> {
 public:
  // Makes the touch control of a touch scheme (the race scene's initializer holds the touch layouts).
  using TouchFactory = std::function<std::unique_ptr<IControl>(Preference::Control scheme)>;

  Control() = default;
  // A copy starts without a device or a car.
  Control(const Control& other);

  // The device for a control option: SteeringWheel, Keyboard and Joystick give their devices; the touch
  // schemes give what `touch` makes, or the keyboard when no touch control can be made (a desktop
  // without touch layouts still drives).
  static std::unique_ptr<IControl> Create(Preference::Control option, const TouchFactory& touch);

  // At "Go": the device of Preference::control, then the car's steering filter.
  void Begin(const TouchFactory& touch, Car& car);
  // The same with a device chosen by the caller (the automatic driver, a --driver option).
  void Begin(std::unique_ptr<IControl> device, Car& car);
  // What toggles the pause (the race controller's Pause).
  void SetPauseToggle(std::function<void()> toggle) { pause = std::move(toggle); }

  // Once per frame while the race runs.
  void RunUpdate();

  // The pause key went down in this frame.
  static bool PausePressed();

  IControl* GetControl() const { return control.get(); }
  Car* GetCar() const { return car; }

 private:
  Car* car = nullptr;
  std::unique_ptr<IControl> control;
  std::function<void()> pause;
};

}  // namespace vk::game
