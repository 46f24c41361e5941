#pragma once
// Internal to engine/scene: the deep copy behind Instantiate and Template::FromObject.

#include <memory>
#include <vector>

namespace vk::engine {

class GameObject;
class Component;
class CloneMap;

struct TreeCopier {
  // Copies `original` with its components and children into template space (no scene), recording every
  // original against its copy in `map` and every copied component in `copies`.
  static std::unique_ptr<GameObject> Copy(const GameObject& original, CloneMap& map, std::vector<Component*>& copies);
};

}  // namespace vk::engine
