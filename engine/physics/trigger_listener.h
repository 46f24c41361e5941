#pragma once
// Implemented by components that want to hear of trigger overlaps. Both sides are told: the components
// on the trigger's object and those on the object of the body (or collider) that entered.

namespace vk::engine {

class Collider;

class ITriggerListener {
 public:
  virtual ~ITriggerListener() = default;
  // The first step in which `other` overlaps the trigger (or, on the entering side, the trigger itself).
  virtual void OnTriggerEnter(Collider& other) = 0;
  virtual void OnTriggerExit(Collider& /*other*/) {}
};

}  // namespace vk::engine
