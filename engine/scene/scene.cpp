/*
 * Owns a scene's root objects and walks their trees to find, count and destroy. Only roots are
 * held here; children are reached through each root's transform, and AddRoot and TakeRoot move
 * ownership of a root in and out.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <cassert>
#include <functional>

#include "engine/scene/game_object.h"

namespace vk::engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { DestroyAll(); }

GameObject* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->Name() != first || root->IsDestroyPending()) continue;
    if (slash == std::string_view::npos) return root.get();
    // A miss below this root does not end the search, since a later root of the same name may hold
    // the rest of the path.
    if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

size_t Scene::ObjectCount() const {
  std::function<size_t(const GameObject&)> count = [&](const GameObject& o) {
    size_t n = 1;
    for (int i = 0; i < o.transform().ChildCount(); ++i) n += count(o.transform().GetChild(i).gameObject());
    return n;
  };
  size_t total = 0;
  for (const auto& root : roots_) total += count(*root);
  return total;
}

void Scene::AddRoot(std::unique_ptr<GameObject> object) {
  object->parent_ = nullptr;
  roots_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject& object) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &object; });
  assert(it != roots_.end() && "object is not a root of this scene");
  std::unique_ptr<GameObject> owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

void Scene::DestroyAll() {
  // OnDestroy handlers may create objects; repeat until the scene is empty.
  while (!roots_.empty()) {
    // Handlers run below may add roots, so iterate over a list they cannot touch. The objects are
    // freed only after every root in the batch has run its destroy pass.
    std::vector<std::unique_ptr<GameObject>> doomed = std::move(roots_);
    roots_.clear();
    for (auto& root : doomed) root->RunDestroyRecursive();
    doomed.clear();
  }
}

}  // namespace vk::engine
