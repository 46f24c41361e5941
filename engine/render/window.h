#pragma once
// The desktop window with its OpenGL 3.3 core context. As a frame system it pumps the platform's events
// (close, resize; other events go to listeners such as the input devices) and presents each frame:
// clear, the render pipeline (cameras, then UI overlays), draw callbacks, pending screen captures, swap.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/platform_event.h"
#include "engine/render/render_pipeline.h"
#include "engine/scene/runtime.h"

namespace vk::engine {

class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Window : public IFrameSystem {
 public:
  struct Settings {
    std::string title = "Vellimorsk";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;  // for off-screen rendering under a virtual display
  };

  // Throws WindowError when no display or no OpenGL 3.3 context is available.
  explicit Window(const Settings& settings);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetClearColor(float r, float g, float b) { clear_[0] = r; clear_[1] = g; clear_[2] = b; }

  // Every event the window does not consume itself, in arrival order. The id removes the listener again.
  int AddEventListener(std::function<void(const PlatformEvent&)> listener) {
    listeners_.emplace_back(++lastListener_, std::move(listener));
    return lastListener_;
  }
  void RemoveEventListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
  }
  // Extra drawing after the cameras and the UI, before captures and the swap.
  void AddDrawCallback(std::function<void()> draw) { draws_.push_back(std::move(draw)); }

  RenderPipeline& Pipeline() { return *pipeline_; }

  void PollInput() override;
  void Render() override;

  // Runs the loop until the window closes or quit is requested; frame time is measured in real time,
  // paced to Time::TargetFrameRate when it is set.
  static void Run(Runtime& runtime, Window& window);

  // The platform's own window (an SDL_Window), for engine code that includes the platform itself.
  void* NativeHandle() const { return window_; }
  // Opens `url` in the system's browser; false when it cannot.
  static bool OpenLink(const std::string& url);

 private:
  void* window_ = nullptr;   // the SDL_Window
  void* context_ = nullptr;  // the SDL_GLContext
  std::unique_ptr<RenderPipeline> pipeline_;
  int width_ = 0;
  int height_ = 0;
  float clear_[3] = {0.45f, 0.62f, 0.85f};
  std::vector<std::pair<int, std::function<void(const PlatformEvent&)>>> listeners_;
  int lastListener_ = 0;
  std::vector<int> ids_;
  std::vector<std::function<void()>> draws_;
};

}  // namespace vk::engine
