#include "engine/render/window.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/render/graphics_device.h"
#include "engine/render/screen_capture.h"

namespace vk::engine {

namespace {

SDL_Window* Sdl(void* window) { return static_cast<SDL_Window*>(window); }

// Keeps the GL driver (Mesa's *_dri.so and what it pulled in) loaded for the rest of the process once a
// context has used it. SDL would unload it with the last window; loading it again costs a noticeable
// pause for every later window (tests make many), and some drivers leave allocations behind when they are
// unloaded that no one can free any more.
void PinGlDriver() {
  static bool pinned = false;
  if (pinned) return;
  pinned = true;
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (name.find("_dri.so") != std::string_view::npos || name.find("libGLX_mesa") != std::string_view::npos) {
          static_cast<std::vector<std::string>*>(data)->emplace_back(name);
        }
        return 0;
      },
      &drivers);
  // RTLD_NOLOAD only marks what is already loaded; the handles are kept on purpose.
  for (const auto& d : drivers) (void)dlopen(d.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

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
  context_ = SDL_GL_CreateContext(Sdl(window_));
  if (context_ == nullptr) {
    std::string reason = SDL_GetError();
    SDL_DestroyWindow(Sdl(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowError("no OpenGL 3.3 core context: " + reason);
  }
  PinGlDriver();
  GraphicsDevice::ContextCreated();
  try {
    pipeline_ = std::make_unique<RenderPipeline>();
  } catch (const std::exception& e) {
    GraphicsDevice::ContextDestroyed();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(Sdl(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowError(std::string("the renderer cannot start: ") + e.what());
  }
  SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
  SDL_GL_GetDrawableSize(Sdl(window_), &width_, &height_);
  Screen::SetSize(width_, height_);
  Log::Info("window ", width_, "x", height_, ", OpenGL ", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

Window::~Window() {
  // GPU objects go while their context is still current; assets that outlive it skip theirs.
  pipeline_.reset();
  GraphicsDevice::ContextDestroyed();
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(Sdl(window_));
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
      SDL_GL_GetDrawableSize(Sdl(window_), &width_, &height_);
      Screen::SetSize(width_, height_);
    }
    // A listener may add or remove listeners while events are delivered: call those present now, by id.
    ids_.clear();
    for (const auto& entry : listeners_) ids_.push_back(entry.first);
    for (int id : ids_) {
      for (size_t i = 0; i < listeners_.size(); ++i) {
        if (listeners_[i].first != id) continue;
        auto listener = listeners_[i].second;
        listener(PlatformEvent(&event));
        break;
      }
    }
  }
}

void Window::Render() {
  pipeline_->Render(width_, height_, Color(clear_[0], clear_[1], clear_[2], 1.0f));
  for (auto& draw : draws_) draw();
  ScreenCapture::ProcessPending(width_, height_);
  SDL_GL_SwapWindow(Sdl(window_));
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

bool Window::OpenLink(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

}  // namespace vk::engine
