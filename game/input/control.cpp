/*
 * Links one input device to one car: Begin stores both and sets the car's assistance to suit the
 * device, and RunUpdate then passes the device's values on. Before Begin, RunUpdate returns at
 * once, so the pause key isn't checked either.
 */
#include "game/input/control.h"

#include <stdexcept>

#include "engine/input/input.h"
#include "game/car/car.h"
#include "game/input/gamepad.h"
#include "game/input/keyboard.h"
#include "game/input/steering_wheel.h"

namespace vk::game {

// Copies the base only, as the device has a single owner; the pause callback starts empty too.
Control::Control(const Control& other) : Behaviour(other) {}

std::unique_ptr<IControl> Control::Create(Preference::Control option, const TouchFactory& touch) {
  switch (option) {
    case Preference::Control::SteeringWheel:
      return std::make_unique<SteeringWheel>();
    case Preference::Control::Keyboard:
      return std::make_unique<Keyboard>();
    case Preference::Control::Joystick:
      return std::make_unique<Gamepad>();
    default:
      break;
  }
  if (touch) {
    // A null from the factory falls through to the keyboard, so the result is never null.
    if (std::unique_ptr<IControl> made = touch(option)) return made;
  }
  return std::make_unique<Keyboard>();
}

void Control::Begin(const TouchFactory& touch, Car& newCar) { Begin(Create(Preference::control, touch), newCar); }

void Control::Begin(std::unique_ptr<IControl> device, Car& newCar) {
  if (!device) throw std::logic_error("Control::Begin needs a device");
  car = &newCar;
  control = std::move(device);
  if (control->Assistance()) {
    car->AddAssistance();
  } else {
    // Needed for a car that an earlier Begin gave assistance.
    car->RemoveAssistance();
  }
}

bool Control::PausePressed() {
  return engine::Input::GetKeyDown(engine::KeyCode::Escape) || engine::Input::GetJoystickButtonDown(0, 1);
}

void Control::RunUpdate() {
  if (control == nullptr || car == nullptr) return;
  // The rest of the update still runs in the frame that toggles the pause.
  if (PausePressed() && pause) pause();
  control->Refresh();
  car->PressGas(control->Gas());
  car->PressBrake(control->Brake() || control->HandBrake(), control->HandBrake());
  car->RotateWheel(control->WheelRotation());
}

}  // namespace vk::game
