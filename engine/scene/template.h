#pragma once
// A template is an object tree kept outside every scene (nothing on it runs) from which live copies are
// made with Instantiate. Build it like any other tree, or copy a live object into one.

#include <memory>
#include <string>

#include "engine/scene/game_object.h"

namespace vk::engine {

class Template {
 public:
  explicit Template(std::string name);
  // A template holding a copy of `original` (live or template).
  static Template FromObject(const GameObject& original);
  Template(Template&&) noexcept = default;
  Template& operator=(Template&&) noexcept = default;
  ~Template();

  GameObject& Root() const { return *root_; }
  // A new object inside the template, under `parent` (default: the root).
  GameObject& CreateChild(std::string name, Transform* parent = nullptr);

 private:
  explicit Template(std::unique_ptr<GameObject> root);
  std::unique_ptr<GameObject> root_;
};

GameObject& Instantiate(const Template& original, Transform* parent = nullptr);

}  // namespace vk::engine
