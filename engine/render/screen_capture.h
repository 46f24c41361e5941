#pragma once
// Pictures of what the window shows. A capture asked for during a frame is taken when that frame is
// finished (scene, effects and UI drawn) and before it is shown.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace vk::engine {

class ScreenCapture {
 public:
  // `done` is called with "" on success or the reason it failed. Without a window nothing is captured
  // and `done` is never called; a later window frame takes it.
  using Done = std::function<void(const std::string& error)>;
  static void CaptureScreenshot(std::filesystem::path path, Done done = {});
  static bool Pending() { return !pending_.empty(); }

  // --- used by the window ---
  // Takes every pending capture from the current back buffer of `width` x `height` pixels.
  static void ProcessPending(int width, int height);
  // The current back buffer as a texture; nullptr without a GL context.
  static std::shared_ptr<Texture> ReadScreen(int width, int height);

 private:
  struct Request {
    std::filesystem::path path;
    Done done;
  };
  static inline std::vector<Request> pending_;
};

}  // namespace vk::engine
