#pragma once
// Shorthand for building UI trees in code: an object with a RectTransform, live or inside a template.

#include <string>

#include "engine/core/vector2.h"

namespace vk::engine {

class GameObject;
class Template;
class Transform;

class UiElement {
 public:
  // A live element under `parent` (nullptr: a scene root, for a canvas).
  static GameObject& Create(std::string name, Transform* parent);
  // An element inside a template, under `parent` (nullptr: the template's root).
  static GameObject& Create(Template& owner, std::string name, Transform* parent = nullptr);
  // A fixed-size element placed at an anchor point of its parent.
  static GameObject& Create(std::string name, Transform* parent, Vector2 anchor, Vector2 size,
                            Vector2 position = Vector2::Zero());
};

}  // namespace vk::engine
