#pragma once
// Scenes by build index. A scene is a function that builds its objects into a fresh Scene. Loads are
// requested at any time and complete at the end of the frame (after deferred destruction), so the new
// objects take part from the next frame on. A single load replaces every loaded scene; objects marked
// with DontDestroyOnLoad live in the persistent scene and survive.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/scene.h"

namespace vk::engine {

enum class LoadSceneMode { Single, Additive };

struct SceneLoadOperation {
  int buildIndex = -1;
  LoadSceneMode mode = LoadSceneMode::Single;
  bool isDone = false;
  Scene* scene = nullptr;  // set when done
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;
  using LoadedListener = std::function<void(Scene&, LoadSceneMode)>;

  SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;
  ~SceneManager();

  void Register(int buildIndex, std::string name, Builder build);
  bool IsRegistered(int buildIndex) const;
  int BuildIndexOf(std::string_view name) const;  // -1 when unknown

  // Throws std::out_of_range for an index or name that was never registered.
  std::shared_ptr<SceneLoadOperation> LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<SceneLoadOperation> LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Unloads a scene loaded additively, at the end of the frame.
  void UnloadScene(Scene& scene);
  bool HasPendingLoads() const { return !pending_.empty(); }

  // New objects are created in the active scene: the last scene loaded with Single.
  Scene& ActiveScene() { return *active_; }
  Scene& PersistentScene() { return *persistent_; }
  // Loaded scenes in load order, the persistent scene excluded.
  const std::vector<std::unique_ptr<Scene>>& LoadedScenes() const { return loaded_; }
  Scene* GetSceneByBuildIndex(int buildIndex) const;

  void AddLoadedListener(LoadedListener listener) { listeners_.push_back(std::move(listener)); }

  // Called by the frame loop at the end of a frame.
  void CompletePending();
  // Destroys every scene, the persistent one included (shutdown).
  void DestroyAll();

 private:
  struct Entry {
    int buildIndex;
    std::string name;
    Builder build;
  };
  const Entry* Lookup(int buildIndex) const;

  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<Scene>> loaded_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  std::vector<std::shared_ptr<SceneLoadOperation>> pending_;
  std::vector<Scene*> unloads_;
  std::vector<LoadedListener> listeners_;
};

}  // namespace vk::engine
