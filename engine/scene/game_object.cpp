/*
 * Builds, copies, moves and tears down trees of game objects. A node is owned by its parent's
 * child list or, for a root, by its scene, so moving or destroying one begins with
 * DetachFromOwner. A null scene_ marks template space, where components are neither registered nor
 * called. Entering a scene therefore takes two steps in order: register the components, then
 * refresh activity down the tree, which runs their callbacks.
 */
#include "engine/scene/game_object.h"

#include <algorithm>
#include <cassert>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/scene/tree_copier.h"

namespace vk::engine {

GameObject::GameObject(std::string name, Scene* scene)
    : name_(std::move(name)), transform_(*this), scene_(scene), token_(MakeLifetimeToken()) {}

std::unique_ptr<GameObject> GameObject::MakeDetached(std::string name, Scene* scene) {
  return std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
}

GameObject::~GameObject() {
  // Children go first so that nothing below outlives its parent's components.
  children_.clear();
  components_.clear();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
  Scene* scene = parent != nullptr ? parent->gameObject().scene_ : &Runtime::Instance().Scenes().ActiveScene();
  std::unique_ptr<GameObject> object = MakeDetached(std::move(name), scene);
  GameObject& ref = *object;
  if (parent != nullptr) {
    ref.parent_ = &parent->gameObject();
    parent->gameObject().children_.push_back(std::move(object));
  } else {
    scene->AddRoot(std::move(object));
  }
  // The object has no components yet, so this only works out activeInHierarchy_; under an inactive
  // parent it stays false.
  ref.RefreshHierarchyActivity();
  return ref;
}

GameObject* GameObject::Find(std::string_view path) {
  Runtime* runtime = Runtime::TryInstance();
  if (runtime == nullptr) return nullptr;
  for (const auto& scene : runtime->Scenes().LoadedScenes()) {
    if (GameObject* found = scene->Find(path)) return found;
  }
  return runtime->Scenes().PersistentScene().Find(path);
}

void GameObject::SetLayer(int layer) {
  assert(layer >= 0 && layer < 32 && "layers are 0..31");
  layer_ = layer;
}

void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (auto& child : children_) child->SetLayerRecursively(layer);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshHierarchyActivity();
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component& ref = *component;
  ref.Attach(*this);
  // Stored before any callback runs, so an Awake triggered below already finds the component
  // through GetComponent.
  components_.push_back(std::move(component));
  if (scene_ != nullptr) {
    // Registration has to come first, because RefreshActivity returns at once for an unregistered
    // component.
    Runtime::Instance().Register(ref);
    ref.RefreshActivity();
  }
}

void GameObject::RefreshHierarchyActivity() {
  bool parentActive = parent_ == nullptr || parent_->activeInHierarchy_;
  // Set before the recursion, since each child reads its parent's flag. With an inactive parent, a
  // child whose activeSelf_ is true still gets false here.
  activeInHierarchy_ = scene_ != nullptr && activeSelf_ && parentActive && !destroyPending_;
  // Indexes, not iterators: an Awake or OnEnable may add components or children.
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshActivity();
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshHierarchyActivity();
}

void GameObject::SetSceneRecursive(Scene* scene) {
  Scene* old = scene_;
  scene_ = scene;
  // Components are registered or unregistered only when the object crosses between template space
  // and a scene. A move from one scene to another keeps their creation serials and their place in
  // the update order.
  if (old == nullptr && scene != nullptr) {
    for (auto& c : components_) Runtime::Instance().Register(*c);
  } else if (old != nullptr && scene == nullptr) {
    for (auto& c : components_) Runtime::Instance().Unregister(*c);
  }
  for (auto& child : children_) child->SetSceneRecursive(scene);
}

void GameObject::RunDestroyRecursive() {
  // Marked on every descendant too, so that an activity refresh during the callbacks cannot bring
  // part of the tree back to life.
  destroyPending_ = true;
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->RunDestroy();
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RunDestroyRecursive();
  // Cleared last, so the OnDisable and OnDestroy calls above still see the activity the object had
  // before.
  activeInHierarchy_ = false;
}

std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    assert(it != siblings.end() && "object missing from its parent");
    // Ownership is taken out before the erase; erasing first would delete this object while its
    // own method is running.
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return owned;
  }
  assert(scene_ != nullptr && "a template root is owned by its template");
  return scene_->TakeRoot(*this);
}

void GameObject::RemoveDestroyedComponents() {
  // Destroyed components are collected here and freed when the function returns, so their
  // destructors run after components_ is complete again and not in the middle of the loop.
  std::vector<std::unique_ptr<Component>> doomed;
  for (auto it = components_.begin(); it != components_.end();) {
    if ((*it)->destroyed_) {
      doomed.push_back(std::move(*it));
      it = components_.erase(it);
    } else {
      ++it;
    }
  }
}

// Shared by Instantiate and Template::FromObject: copies a tree into template space.
std::unique_ptr<GameObject> TreeCopier::Copy(const GameObject& original, CloneMap& map, std::vector<Component*>& copies) {
    // A null scene puts the copy in template space, so nothing is registered and no Awake runs
    // while the tree is half built.
    std::unique_ptr<GameObject> copy = GameObject::MakeDetached(original.Name(), nullptr);
    map.Add(&original, copy.get());
    copy->layer_ = original.layer_;
    copy->tag_ = original.tag_;
    copy->activeSelf_ = original.activeSelf_;
    copy->transform_.localPosition_ = original.transform_.localPosition_;
    copy->transform_.localRotation_ = original.transform_.localRotation_;
    copy->transform_.localScale_ = original.transform_.localScale_;
    for (const auto& component : original.components_) {
      if (component->destroyed_) continue;
      std::unique_ptr<Component> c = component->Clone();
      if (!c) {
        // typeid on a reference to a polymorphic type gives the dynamic type, so the warning names
        // the derived class and not Component.
        const Component& uncopied = *component;
        Log::Warning("Instantiate: a component of type ", typeid(uncopied).name(), " on '", original.Name(),
                     "' cannot be copied and was left out");
        continue;
      }
      map.Add(component.get(), c.get());
      copies.push_back(c.get());
      c->Attach(*copy);
      copy->components_.push_back(std::move(c));
    }
    for (const auto& child : original.children_) {
      std::unique_ptr<GameObject> childCopy = Copy(*child, map, copies);
      childCopy->parent_ = copy.get();
      copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
  CloneMap map;
  std::vector<Component*> copies;
  std::unique_ptr<GameObject> copy = TreeCopier::Copy(original, map, copies);
  // Runs once the map holds the whole tree. A root component that refers to something in a
  // grandchild gets the grandchild's copy, although that was made after the component; references
  // to things outside the tree stay as they are.
  for (Component* c : copies) c->RemapReferences(map);
  GameObject& ref = *copy;
  Scene* scene = parent != nullptr ? parent->gameObject().scene_ : &Runtime::Instance().Scenes().ActiveScene();
  if (parent != nullptr) {
    ref.parent_ = &parent->gameObject();
    parent->gameObject().children_.push_back(std::move(copy));
  } else {
    scene->AddRoot(std::move(copy));
  }
  ref.transform_.Changed();  // it stood in template space until now
  // The scene is null when the parent is a template object. The copy then stays in template space
  // and none of its components wake up.
  if (scene != nullptr) {
    // The whole subtree is registered before the first callback. Components of a node come before
    // those of its children, so in a new copy parents get lower serials and run first in each
    // phase.
    ref.SetSceneRecursive(scene);
    ref.RefreshHierarchyActivity();
  }
  return ref;
}

void Destroy(GameObject& object) {
  if (object.IsTemplate()) {
    // Nothing runs on template objects, so they go at once.
    assert(object.parent_ != nullptr && "destroy a template by dropping it");
    // Takes the subtree out of its parent and frees it on return. OnDisable and OnDestroy are not
    // called, as template components never woke up.
    std::unique_ptr<GameObject> owned = object.DetachFromOwner();
    return;
  }
  Runtime::Instance().QueueDestroy(object);
}

void Destroy(Component& component) {
  if (component.gameObject().IsTemplate()) {
    // The mark RemoveDestroyedComponents looks for, set directly because RunDestroy has nothing to
    // undo here.
    component.destroyed_ = true;
    component.gameObject().RemoveDestroyedComponents();
    return;
  }
  Runtime::Instance().QueueDestroy(component);
}

void DontDestroyOnLoad(GameObject& object) {
  assert(!object.IsTemplate() && "templates live outside scenes");
  // The whole tree moves, not just the given object: calling this on a grandchild carries its root
  // and all siblings along.
  GameObject& root = object.transform().Root().gameObject();
  Scene& persistent = Runtime::Instance().Scenes().PersistentScene();
  if (root.GetScene() == &persistent) return;
  std::unique_ptr<GameObject> owned = root.DetachFromOwner();
  persistent.AddRoot(std::move(owned));
  // The components stay registered and active throughout, so the move triggers no OnDisable or
  // OnEnable.
  root.SetSceneRecursive(&persistent);
}

}  // namespace vk::engine
