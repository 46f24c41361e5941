#pragma once
// Things drawn over every camera's picture, in the window's pixels (UI canvases). The renderer knows
// nothing of the UI; canvases register here while they are enabled.

#include <vector>

namespace vk::engine {

class IOverlay {
 public:
  virtual ~IOverlay() = default;
  // Lower orders draw first (further back).
  virtual int OverlayOrder() const = 0;
  // Draws into the window's back buffer of `width` x `height` pixels.
  virtual void DrawOverlay(int width, int height) = 0;
};

class Overlays {
 public:
  static void Add(IOverlay& overlay);
  static void Remove(IOverlay& overlay);
  // In drawing order (stable for equal orders).
  static std::vector<IOverlay*> Sorted();

 private:
  static inline std::vector<IOverlay*> all_;
};

}  // namespace vk::engine
