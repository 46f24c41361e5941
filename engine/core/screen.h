#pragma once
// Size of the screen (the window's drawable area) in pixels. The window keeps it current; a headless run
// keeps the reference size of 1920 x 1080 unless a test sets another.

namespace vk::engine {

class Screen {
 public:
  static int Width() { return width_; }
  static int Height() { return height_; }
  static float Aspect() { return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f; }
  static void SetSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
  }

 private:
  static inline int width_ = 1920;
  static inline int height_ = 1080;
};

}  // namespace vk::engine
