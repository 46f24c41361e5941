/*
 * Reads the controller's axes afresh on each call, so Refresh has nothing to do; any trigger value
 * above zero counts as a full press.
 */
#include "game/input/gamepad.h"

#include "engine/input/input.h"
#include "game/input/input_axes.h"

namespace vk::game {

using engine::Input;

bool Gamepad::Gas() const { return Input::GetAxis(InputAxes::rightTrigger) > 0.0f; }

bool Gamepad::Brake() const { return Input::GetAxis(InputAxes::leftTrigger) > 0.0f; }

bool Gamepad::HandBrake() const { return Input::GetAxis(InputAxes::brakePedal) > 0.0f; }

float Gamepad::WheelRotation() const { return Input::GetAxis(InputAxes::horizontal); }

}  // namespace vk::game
