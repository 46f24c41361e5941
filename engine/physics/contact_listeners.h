#pragma once
// The components of one game object that hear of its contacts and trigger overlaps. They are found with
// a cast once and kept until the object's list of components changes, so reporting a contact costs a
// comparison per component instead of a cast per component per contact.

#include <vector>

#include "engine/scene/weak_handle.h"

namespace vk::engine {

class Component;
class GameObject;
class ICollisionListener;
class ITriggerListener;

class ContactListeners {
 public:
  struct Entry {
    Component* component = nullptr;
    ICollisionListener* collision = nullptr;
    ITriggerListener* trigger = nullptr;
  };

  // Brings the entries up to date with `object`'s components; cheap when nothing was added or freed.
  // The entries stay valid while callbacks run: a destroyed component is freed at the end of the frame.
  const std::vector<Entry>& For(const GameObject& object);

 private:
  bool Matches(const GameObject& object) const;

  std::vector<WeakHandle<Component>> seen_;  // every component of the object, in order
  std::vector<Entry> entries_;               // the listeners among them, in the same order
};

}  // namespace vk::engine
