#pragma once
// What the UI hands the renderer: triangles of 2D vertices in canvas units, grouped in batches that share
// one texture (nullptr: plain colour).

#include <cstddef>

#include "engine/core/vector2.h"
#include "engine/render/color.h"

namespace vk::engine {

class Texture;

struct UiVertex {
  Vector2 position;
  Vector2 uv;
  Color color;
};

struct UiBatch {
  const Texture* texture = nullptr;
  size_t first = 0;  // first vertex
  size_t count = 0;  // vertices, three per triangle
};

}  // namespace vk::engine
