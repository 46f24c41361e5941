/*
 * Holds a detached object tree that serves as the source for Instantiate. The tree is either grown
 * with CreateChild or deep-copied from an existing object.
 */
#include "engine/scene/template.h"

#include "engine/scene/clone_map.h"
#include "engine/scene/tree_copier.h"

namespace vk::engine {

Template::Template(std::string name) : root_(GameObject::MakeDetached(std::move(name), nullptr)) {}

Template::Template(std::unique_ptr<GameObject> root) : root_(std::move(root)) {}

Template::~Template() = default;

Template Template::FromObject(const GameObject& original) {
  CloneMap map;
  std::vector<Component*> copies;
  std::unique_ptr<GameObject> root = TreeCopier::Copy(original, map, copies);
  // Remapping waits until the whole tree is copied, because a component may refer to an object
  // that is copied later than itself.
  for (Component* c : copies) c->RemapReferences(map);
  return Template(std::move(root));
}

GameObject& Template::CreateChild(std::string name, Transform* parent) {
  Transform& under = parent != nullptr ? *parent : root_->transform();
  return GameObject::Create(std::move(name), &under);
}

GameObject& Instantiate(const Template& original, Transform* parent) { return Instantiate(original.Root(), parent); }

}  // namespace vk::engine
