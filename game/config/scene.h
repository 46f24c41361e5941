#pragma once
// The game's scene loader: the menu and race scenes by name, map scenes added on top by build index.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "game/config/scene_name.h"

namespace vk::game {

class Scene {
 public:
  // The last scene loaded through Load; -1 (Editor) before the first one.
  static int32_t current;
  // True while an additive map scene is loading; the map scene clears it once start and finish are placed.
  static bool IsLoading;

  // Leaves the current scene for the menu or the race.
  static void Load(SceneName sceneName);
  // Adds a map scene by build index (2 + map * 4 + section) or by its registered name.
  static void LoadAdditive(int sceneId);
  static void LoadAdditive(std::string_view sceneName);

  static bool IsFirstScene() { return current == static_cast<int32_t>(SceneName::Editor); }
  static bool IsGame() { return current == static_cast<int32_t>(SceneName::Game); }

  // Told of every Load before the scene changes (the navigation hub lifts its input blockade) and after
  // it is requested (the music player picks the scene's music).
  static void AddBeforeLoadListener(std::function<void()> listener);
  static void AddAfterLoadListener(std::function<void(SceneName)> listener);

  // Back to the start-up state, listeners included (the composition root's unwiring).
  static void Reset();

 private:
  static inline std::vector<std::function<void()>> beforeLoad_;
  static inline std::vector<std::function<void(SceneName)>> afterLoad_;
};

}  // namespace vk::game
