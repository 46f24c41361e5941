#include "game/input/keyboard.h"

#include "engine/input/input.h"
#include "game/input/input_axes.h"

namespace vk::game {

using engine::Input;
using engine::KeyCode;

// The arrow keys drive as well as W and S: a player who steers with the arrows reaches for them first.
bool Keyboard::Gas() const {
  return Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow) || Input::GetAxis(InputAxes::rightTrigger) > 0.0f;
}

bool Keyboard::Brake() const {
  return Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow) || Input::GetAxis(InputAxes::leftTrigger) > 0.0f;
}

bool Keyboard::HandBrake() const {
  return Input::GetKey(KeyCode::Space) || Input::GetAxis(InputAxes::brakePedal) > 0.0f;
}

float Keyboard::WheelRotation() const { return Input::GetAxis(InputAxes::horizontal); }

}  // namespace vk::game
