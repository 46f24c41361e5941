#pragma once
// Platform events as the window would deliver them, for feeding the input system in tests.

#include <SDL2/SDL.h>

#include <cstring>
#include <string>

#include "engine/core/platform_event.h"

namespace vk::engine::testing {

// The event as the window hands it on to the input system; valid while `e` lives (a temporary lives to
// the end of the call it is made in, and QueueEvent copies).
inline PlatformEvent Platform(const SDL_Event& e) { return PlatformEvent(&e); }

// Fills in the scancode but not the key symbol, so code that reads keysym.sym sees zero.
inline SDL_Event KeyEvent(SDL_Scancode code, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = code;
  return e;
}

inline SDL_Event TextEvent(const std::string& text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // SDL's text field holds 32 bytes. At most 31 are copied, so the zeroed last byte ends the
  // string; longer text is cut there, possibly inside a UTF-8 character.
  std::strncpy(e.text.text, text.c_str(), sizeof e.text.text - 1);
  return e;
}

inline SDL_Event MouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Passing SDL_TOUCH_MOUSEID as which marks the event as one SDL made from a finger.
inline SDL_Event MouseButton(uint8_t button, bool down, int x, int y, uint32_t which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

// x and y are fractions of the window, from its top-left corner, as the platform reports fingers.
inline SDL_Event Finger(uint32_t type, int64_t finger, float x, float y, int64_t device = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// SDL's range is -32768 to 32767 for sticks and 0 to 32767 for triggers.
inline SDL_Event GamepadAxisEvent(int32_t which, SDL_GameControllerAxis axis, int16_t value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = which;
  e.caxis.axis = static_cast<uint8_t>(axis);
  e.caxis.value = value;
  return e;
}

inline SDL_Event GamepadButtonEvent(int32_t which, SDL_GameControllerButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = which;
  e.cbutton.button = static_cast<uint8_t>(button);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// The axis is the device's raw number, not a controller axis from SDL's mapping.
inline SDL_Event JoyAxisEvent(int32_t which, uint8_t axis, int16_t value) {
  SDL_Event e{};
  e.type = SDL_JOYAXISMOTION;
  e.jaxis.which = which;
  e.jaxis.axis = axis;
  e.jaxis.value = value;
  return e;
}

inline SDL_Event JoyButtonEvent(int32_t which, uint8_t button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
  e.jbutton.which = which;
  e.jbutton.button = button;
  e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

inline SDL_Event DeviceRemoved(int32_t which) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = which;
  return e;
}

inline SDL_Event SensorEvent(float x, float y, float z) {
  SDL_Event e{};
  e.type = SDL_SENSORUPDATE;
  e.sensor.data[0] = x;
  e.sensor.data[1] = y;
  e.sensor.data[2] = z;
  return e;
}

inline SDL_Event FocusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

}  // namespace vk::engine::testing
