#pragma once
// The smallest world for input tests: a frame loop with an input system, fed with platform events that
// take effect in the next frame.

#include <initializer_list>

#include "engine/core/screen.h"
#include "engine/input/input_system.h"
#include "engine/scene/runtime.h"
#include "tests/engine/input/sdl_events.h"

namespace vk::engine::testing {

struct InputWorld {
  explicit InputWorld(InputMapping mapping = InputMapping::Defaults()) : input(std::move(mapping), {}) {
    Screen::SetSize(1920, 1080);
    runtime.AddSystem(input);
  }
  ~InputWorld() { runtime.RemoveSystem(input); }

  // Queues the events and runs one frame.
  void Step(std::initializer_list<SDL_Event> events = {}) {
    for (const SDL_Event& event : events) input.QueueEvent(Platform(event));
    runtime.Frame(0.02f);
  }

  Runtime runtime;
  InputSystem input;
};

}  // namespace vk::engine::testing
