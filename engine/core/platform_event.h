#pragma once
// One event of the platform layer (window, keys, mouse, touches, controllers) as the window hands it on to
// its listeners, such as the input system. Only engine code that knows the platform opens it, so no
// platform type reaches a header the game includes.

namespace vk::engine {

class PlatformEvent {
 public:
  explicit PlatformEvent(const void* native) : native_(native) {}
  // The platform's own record of the event (an SDL_Event), valid during the listener's call.
  const void* Native() const { return native_; }

 private:
  const void* native_;
};

}  // namespace vk::engine
