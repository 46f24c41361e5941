/*
 * Turns scripted keys, mouse actions, touches and text into SDL events and hands them to the input
 * system's HandleEvent, the entry point that takes platform events. Each event is a zeroed local
 * passed by pointer, so it is valid only during that call. Callers give positions in pixels from
 * the bottom left; they are flipped here to SDL's top-left origin. Mouse buttons reuse the
 * position of the last MoveMouse, so move first, then press.
 */
#include "engine/input/input_injector.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/screen.h"
#include "engine/input/input_system.h"

namespace vk::engine {
namespace {

// Scripted touches use a device id no platform hands out, so they never mix with real fingers.
constexpr SDL_TouchID kScriptTouchDevice = 0x5C121;

SDL_Scancode ScancodeOf(KeyCode key) {
  switch (key) {
// Expands the VK_KEY_CODES list into one case per key; a key outside the list is still sent, as
// SDL_SCANCODE_UNKNOWN.
#define VK_KEY_CASE(name, scancode) \
  case KeyCode::name:               \
    return SDL_SCANCODE_##scancode;
    VK_KEY_CODES(VK_KEY_CASE)
#undef VK_KEY_CASE
    default:
      return SDL_SCANCODE_UNKNOWN;
  }
}

// Window coordinates have their origin at the top left.
int WindowY(float y) { return static_cast<int>(static_cast<float>(Screen::Height()) - y); }

}  // namespace

void InputInjector::KeyDown(KeyCode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = ScancodeOf(key);
  input_.HandleEvent(PlatformEvent(&e));
}

void InputInjector::KeyUp(KeyCode key) {
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  e.key.keysym.scancode = ScancodeOf(key);
  input_.HandleEvent(PlatformEvent(&e));
}

void InputInjector::MoveMouse(Vector2 position) {
  mouse_ = position;
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<int>(position.x);
  e.motion.y = WindowY(position.y);
  input_.HandleEvent(PlatformEvent(&e));
}

void InputInjector::MouseButton(int button, bool down) {
  // Indexed as primary, secondary, middle. SDL numbers middle before right, so the index can't be
  // passed on as it is.
  static constexpr Uint8 kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
  if (button < 0 || button > 2) return;
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = kButtons[button];
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = static_cast<int>(mouse_.x);
  e.button.y = WindowY(mouse_.y);
  input_.HandleEvent(PlatformEvent(&e));
}

void InputInjector::Touch(int finger, TouchPhase phase, Vector2 position) {
  SDL_Event e{};
  switch (phase) {
    case TouchPhase::Began: e.type = SDL_FINGERDOWN; break;
    case TouchPhase::Moved: e.type = SDL_FINGERMOTION; break;
    case TouchPhase::Ended: e.type = SDL_FINGERUP; break;
    // A resting finger produces no SDL event, so nothing is sent.
    case TouchPhase::Stationary: return;
    // SDL2 has no cancel event for a finger, so loss of window focus takes its place. It names no
    // finger, hence `finger` and `position` go unused.
    case TouchPhase::Canceled:
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
      input_.HandleEvent(PlatformEvent(&e));
      return;
  }
  e.tfinger.touchId = kScriptTouchDevice;
  e.tfinger.fingerId = finger;
  // SDL gives finger positions as fractions of the window: on 1920 x 1080, (480, 270) becomes
  // (0.25, 0.75).
  e.tfinger.x = position.x / static_cast<float>(Screen::Width());
  e.tfinger.y = 1.0f - position.y / static_cast<float>(Screen::Height());
  input_.HandleEvent(PlatformEvent(&e));
}

void InputInjector::Text(std::string_view utf8) {
  // The platform's text events hold a few bytes each; split between whole characters.
  constexpr size_t kMax = sizeof(SDL_TextInputEvent::text) - 1;
  while (!utf8.empty()) {
    // Steps back while the cut would fall on a UTF-8 continuation byte. With a 31-byte limit and a
    // two-byte character at bytes 30 and 31, n drops to 30 and the whole character opens the next
    // event.
    size_t n = std::min(kMax, utf8.size());
    while (n < utf8.size() && n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::memcpy(e.text.text, utf8.data(), n);
    e.text.text[n] = '\0';
    input_.HandleEvent(PlatformEvent(&e));
    utf8.remove_prefix(n);
  }
}

}  // namespace vk::engine
