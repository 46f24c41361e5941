#pragma once

#include <cstdint>

namespace vk::game {

// Scenes the game loads by name; the value is the build index. Map scenes follow from index 2.
enum class SceneName : int32_t {
  Editor = -1,  // nothing loaded through Scene::Load yet
  Menu = 0,
  Game = 1,
};

}  // namespace vk::game
