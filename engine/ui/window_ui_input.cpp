/*
 * Translates SDL window events into UI input by two routes. Mouse and finger events update the
 * stored pointers, which wait there until ReadPointers collects them, while typed text and editing
 * keys go to the current event system at once. Positions are converted to pixels with a
 * bottom-left origin before they are stored.
 */
#include "engine/ui/window_ui_input.h"

#include <SDL2/SDL.h>

#include "engine/render/window.h"
#include "engine/ui/event_system.h"

namespace vk::engine {

WindowUiInput::WindowUiInput(Window& window) : window_(window) {
  listener_ = window.AddEventListener([this](const PlatformEvent& event) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(event.Native());
    int ww = 0, wh = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_.NativeHandle()), &ww, &wh);
    // Mouse positions come in window points, which can be larger than pixels on high-density
    // screens: 1600 pixels over 800 points gives 2, so x = 100 becomes 200. A zero size falls back
    // to 1 to avoid dividing by zero.
    float sx = ww > 0 ? static_cast<float>(window_.Width()) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(window_.Height()) / static_cast<float>(wh) : 1.0f;
    // SDL counts window points from the top left; the UI counts pixels from the bottom left.
    auto mouse = [&](int x, int y) {
      return Vector2(static_cast<float>(x) * sx, static_cast<float>(window_.Height()) - static_cast<float>(y) * sy);
    };
    auto finger = [&](float x, float y) {
      // SDL reports fingers as 0..1 fractions of the window, so they need no point-to-pixel
      // factor.
      return Vector2(x * static_cast<float>(window_.Width()), (1.0f - y) * static_cast<float>(window_.Height()));
    };
    // Fingers get small numbers in the order they came; SDL's own ids are large.
    auto fingerId = [](SDL_FingerID id) { return static_cast<int>(id & 0x7fffffff); };
    // Looked up for each event and may be null; text and keys are then dropped, but pointers are
    // still recorded.
    EventSystem* events = EventSystem::Current();
    switch (e.type) {
      case SDL_MOUSEMOTION:
        // SDL can also report a touch as a mouse; skipping those events keeps one finger from
        // acting as two pointers.
        if (e.motion.which != SDL_TOUCH_MOUSEID) pointers_.MoveMouse(mouse(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // Moves first so the press or release happens at the click's own position, even if no
        // motion event preceded it.
        pointers_.MoveMouse(mouse(e.button.x, e.button.y));
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          pointers_.PressMouse();
        } else {
          pointers_.ReleaseMouse();
        }
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointers_.RemoveMouse();
        break;
      case SDL_FINGERDOWN:
        pointers_.BeginTouch(fingerId(e.tfinger.fingerId), finger(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        pointers_.MoveTouch(fingerId(e.tfinger.fingerId), finger(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        // The lift carries its own position, which must be stored before the touch ends.
        pointers_.MoveTouch(fingerId(e.tfinger.fingerId), finger(e.tfinger.x, e.tfinger.y));
        pointers_.EndTouch(fingerId(e.tfinger.fingerId));
        break;
      case SDL_TEXTINPUT:
        if (events != nullptr) events->SendText(e.text.text);
        break;
      case SDL_KEYDOWN: {
        if (events == nullptr) break;
        switch (e.key.keysym.sym) {
          case SDLK_BACKSPACE: events->SendEditKey(EditKey::Backspace); break;
          case SDLK_DELETE: events->SendEditKey(EditKey::Delete); break;
          case SDLK_LEFT: events->SendEditKey(EditKey::Left); break;
          case SDLK_RIGHT: events->SendEditKey(EditKey::Right); break;
          case SDLK_HOME: events->SendEditKey(EditKey::Home); break;
          case SDLK_END: events->SendEditKey(EditKey::End); break;
          case SDLK_RETURN:
          case SDLK_KP_ENTER: events->SendEditKey(EditKey::Submit); break;
          case SDLK_ESCAPE: events->SendEditKey(EditKey::Cancel); break;
          default: break;
        }
        break;
      }
      default:
        break;
    }
  });
}

// The listener captures this object, so it must be removed before the object goes.
WindowUiInput::~WindowUiInput() { window_.RemoveEventListener(listener_); }

}  // namespace vk::engine
