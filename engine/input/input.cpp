/*
 * Forwards each static query to the current InputSystem, looked up afresh on every call, and gives
 * a neutral answer when there is none: false, zero, empty text or a visible cursor. Nothing is
 * cached here, so a change of the current system shows at the next call.
 */
#include "engine/input/input.h"

#include <cassert>

#include "engine/input/input_system.h"

namespace vk::engine {
namespace {

InputSystem* System() { return InputSystem::Current(); }

}  // namespace

float Input::GetAxis(std::string_view name) { return System() ? System()->GetAxis(name) : 0.0f; }
bool Input::GetKey(KeyCode key) { return System() && System()->GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return System() && System()->GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return System() && System()->GetKeyUp(key); }
bool Input::GetMouseButton(int button) { return System() && System()->GetMouseButton(button); }
bool Input::GetMouseButtonDown(int button) { return System() && System()->GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return System() && System()->GetMouseButtonUp(button); }
Vector2 Input::MousePosition() { return System() ? System()->MousePosition() : Vector2::Zero(); }

int Input::TouchCount() { return System() ? static_cast<int>(System()->Touches().size()) : 0; }

Touch Input::GetTouch(int index) {
  // Stops a bad index in debug builds; with NDEBUG the next line returns a default Touch. Without
  // a system TouchCount() is 0, so no index gets as far as the System() dereference below.
  assert(index >= 0 && index < TouchCount() && "touch index out of range");
  if (index < 0 || index >= TouchCount()) return Touch{};
  return System()->Touches()[static_cast<size_t>(index)];
}

Vector3 Input::Acceleration() { return System() ? System()->Acceleration() : Vector3::Zero(); }
int Input::JoystickCount() { return System() ? System()->JoystickCount() : 0; }
bool Input::GetJoystickButton(int joystick, int button) {
  return System() && System()->GetJoystickButton(joystick, button);
}
bool Input::GetJoystickButtonDown(int joystick, int button) {
  return System() && System()->GetJoystickButtonDown(joystick, button);
}
bool Input::GetJoystickButtonUp(int joystick, int button) {
  return System() && System()->GetJoystickButtonUp(joystick, button);
}
const std::string& Input::InputString() {
  // The result is a reference, so the fallback must outlive the call.
  static const std::string empty;
  return System() ? System()->InputString() : empty;
}
bool Input::CursorVisible() { return System() ? System()->CursorVisible() : true; }
void Input::SetCursorVisible(bool visible) {
  if (System()) System()->SetCursorVisible(visible);
}

}  // namespace vk::engine
