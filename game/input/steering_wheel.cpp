/*
 * Keeps no state: each call reads its axis afresh, the brake and handbrake through PedalPressed,
 * the gas and the steering as plain axis values.
 */
#include "game/input/steering_wheel.h"

#include "engine/input/input.h"
#include "game/input/input_axes.h"

namespace vk::game {

using engine::Input;

bool SteeringWheel::Gas() const { return Input::GetAxis(InputAxes::vertical) > 0.0f; }

bool SteeringWheel::Brake() const { return PedalPressed(Input::GetAxis(InputAxes::brakePedal)); }

bool SteeringWheel::HandBrake() const { return PedalPressed(Input::GetAxis(InputAxes::handBrakePedal)); }

float SteeringWheel::WheelRotation() const { return Input::GetAxis(InputAxes::horizontal); }

}  // namespace vk::game
