/*
 * Creates an object and adds a RectTransform before returning it. The overloads without a size
 * leave the component's defaults, 100 by 100 at the parent's centre.
 */
#include "engine/ui/ui_element.h"

#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/ui/rect_transform.h"

namespace vk::engine {

GameObject& UiElement::Create(std::string name, Transform* parent) {
  GameObject& o = GameObject::Create(std::move(name), parent);
  o.AddComponent<RectTransform>();
  return o;
}

GameObject& UiElement::Create(Template& owner, std::string name, Transform* parent) {
  GameObject& o = owner.CreateChild(std::move(name), parent);
  o.AddComponent<RectTransform>();
  return o;
}

GameObject& UiElement::Create(std::string name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 position) {
  GameObject& o = Create(std::move(name), parent);
  // The component is present because the Create call above has just added it.
  o.GetComponent<RectTransform>()->Place(anchor, size, position);
  return o;
}

}  // namespace vk::engine
