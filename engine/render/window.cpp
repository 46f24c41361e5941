#include "engine/render/window.h"

#include <epoxy/gl.h>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"

namespace vk::engine {

Window::Window(const Settings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw WindowError(std::string("cannot open a window: ") + SDL_GetError());
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                             settings.height, flags);
  if (window_ == nullptr) {
    std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowError("cannot open a window: " + reason);
  }
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    std::string reason = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowError("no OpenGL 3.3 core context: " + reason);
  }
  SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  Screen::SetSize(width_, height_);
  Log::Info("window ", width_, "x", height_, ", OpenGL ", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

Window::~Window() {
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::PollInput() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) {
      if (Runtime* runtime = Runtime::TryInstance()) runtime->RequestQuit();
      continue;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      SDL_GL_GetDrawableSize(window_, &width_, &height_);
      Screen::SetSize(width_, height_);
    }
    for (auto& listener : listeners_) listener(event);
  }
}

void Window::Render() {
  glViewport(0, 0, width_, height_);
  glClearColor(clear_[0], clear_[1], clear_[2], 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (auto& draw : draws_) draw();
  SDL_GL_SwapWindow(window_);
}

void Window::Run(Runtime& runtime, Window& window) {
  runtime.AddSystem(window);
  Uint64 frequency = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  while (!runtime.QuitRequested()) {
    Uint64 now = SDL_GetPerformanceCounter();
    float seconds = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(frequency));
    last = now;
    runtime.Frame(seconds);
    int target = Time::TargetFrameRate();
    if (target > 0) {
      double budget = 1.0 / target;
      double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
      if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
  }
  runtime.RemoveSystem(window);
}

}  // namespace vk::engine
