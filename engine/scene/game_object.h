#pragma once
// Game objects: a named node of a scene with a layer, an active flag, a transform, components and children.
// A scene owns its root objects; an object owns its components and children. Objects made for a Template
// belong to no scene and run nothing until they are instantiated.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/scene/weak_handle.h"

namespace vk::engine {

class Scene;
class Runtime;

class GameObject {
 public:
  // A new active object at the root of the active scene (or under `parent`). Needs a Runtime.
  static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);
  // The first object of every loaded scene matching a name or a path ("Canvas/Arrows/Left").
  static GameObject* Find(std::string_view path);

  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Layer() const { return layer_; }
  void SetLayer(int layer);
  // Sets the layer of this object and every descendant.
  void SetLayerRecursively(int layer);
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  // The scene this object lives in; nullptr for template objects.
  Scene* GetScene() const { return scene_; }
  bool IsTemplate() const { return scene_ == nullptr; }
  bool IsDestroyPending() const { return destroyPending_; }

  WeakHandle<GameObject> Handle() { return WeakHandle<GameObject>(this, token_); }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AttachComponent(std::move(component));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed_) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed_) out.push_back(t);
    }
    return out;
  }
  // Searches this object, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !IsTemplate()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Transform;
  friend class Scene;
  friend class Runtime;
  friend class Template;
  friend class Component;
  friend struct TreeCopier;
  friend GameObject& Instantiate(const GameObject&, Transform*);
  friend void Destroy(GameObject&);
  friend void Destroy(Component&);
  friend void DontDestroyOnLoad(GameObject&);

  GameObject(std::string name, Scene* scene);
  static std::unique_ptr<GameObject> MakeDetached(std::string name, Scene* scene);

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !IsTemplate()) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed_) out.push_back(t);
    }
    for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
  }

  void AttachComponent(std::unique_ptr<Component> component);
  // Recomputes activeInHierarchy_ down the tree and runs Awake/OnEnable/OnDisable as it changes.
  void RefreshHierarchyActivity();
  // Moves the subtree into `scene` (nullptr: template space), registering or unregistering components.
  void SetSceneRecursive(Scene* scene);
  void RunDestroyRecursive();
  std::unique_ptr<GameObject> DetachFromOwner();
  void RemoveDestroyedComponents();

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  Transform transform_;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  LifetimeToken token_;
};

// A deep copy of `original` with its children and components, active like the original, placed under
// `parent` or at the root of the active scene. Works on live objects and on template objects.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);

// Destruction takes effect at the end of the frame; until then the object is intact.
void Destroy(GameObject& object);
void Destroy(Component& component);
// Keeps a root object alive across scene loads.
void DontDestroyOnLoad(GameObject& object);

}  // namespace vk::engine
