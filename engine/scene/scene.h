#pragma once
// A loaded scene: the root objects it owns. Scenes are made and unloaded by the SceneManager.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vk::engine {

class GameObject;
class Transform;

class Scene {
 public:
  Scene(std::string name, int buildIndex);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& Name() const { return name_; }
  // Build index the scene was registered with; -1 for the start-up scene and the persistent one.
  int BuildIndex() const { return buildIndex_; }
  const std::vector<std::unique_ptr<GameObject>>& RootObjects() const { return roots_; }
  // A root by name, or a path through it ("Canvas/Arrows/Left").
  GameObject* Find(std::string_view path) const;
  size_t ObjectCount() const;

 private:
  friend class GameObject;
  friend class SceneManager;
  friend class Runtime;
  friend class Transform;
  friend GameObject& Instantiate(const GameObject&, Transform*);
  friend void DontDestroyOnLoad(GameObject&);

  void AddRoot(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> TakeRoot(GameObject& object);
  // Destroys every root now (OnDisable, OnDestroy), children included.
  void DestroyAll();

  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace vk::engine
