/*
 * Remembers which components of an object listen for contacts or triggers, so the casts run again
 * only after Matches finds the component list changed.
 */
#include "engine/physics/contact_listeners.h"

#include "engine/physics/collision_listener.h"
#include "engine/physics/trigger_listener.h"
#include "engine/scene/game_object.h"

namespace vk::engine {

bool ContactListeners::Matches(const GameObject& object) const {
  const auto& components = object.Components();
  // Equal sizes also keep the index into seen_ in range below.
  if (components.size() != seen_.size()) return false;
  // A handle of a freed component is dead even when a new component took over its address.
  for (size_t i = 0; i < components.size(); ++i) {
    if (seen_[i].Get() != components[i].get()) return false;
  }
  return true;
}

const std::vector<ContactListeners::Entry>& ContactListeners::For(const GameObject& object) {
  if (Matches(object)) return entries_;
  seen_.clear();
  entries_.clear();
  for (const auto& component : object.Components()) {
    // Non-listeners are recorded too, or Matches would fail on size: three components with one
    // listener give three handles and one entry.
    seen_.push_back(component->Handle());
    Entry entry{component.get(), dynamic_cast<ICollisionListener*>(component.get()),
                dynamic_cast<ITriggerListener*>(component.get())};
    if (entry.collision != nullptr || entry.trigger != nullptr) entries_.push_back(entry);
  }
  return entries_;
}

}  // namespace vk::engine
