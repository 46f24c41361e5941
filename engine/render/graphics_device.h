#pragma once
// Whether a GL context is current, and which one. GPU copies of meshes and textures remember the context
// they were made in: they are used and freed only while that same context lives, so assets may outlive
// the window (a static holder keeps a material) without touching a dead context. Only the window makes
// and ends contexts, on the main thread.

#include <cstdint>

namespace vk::engine {

class GraphicsDevice {
 public:
  static bool HasContext() { return alive_; }
  // Grows by one with every context made; 0 before the first.
  static uint64_t Generation() { return generation_; }
  // True when a GPU object made in `generation` may be used or freed now.
  static bool Owns(uint64_t generation) { return alive_ && generation == generation_ && generation != 0; }

  static void ContextCreated() {
    ++generation_;
    alive_ = true;
  }
  static void ContextDestroyed() { alive_ = false; }

 private:
  static inline uint64_t generation_ = 0;
  static inline bool alive_ = false;
};

}  // namespace vk::engine
