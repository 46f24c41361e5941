#pragma once
// On the finish trigger of a map scene: whatever enters it finishes the race (the listener ignores
// every finish after the first).

#include "engine/physics/trigger_listener.h"
#include "engine/scene/component.h"

namespace vk::game {

class FinishPoint : public engine::Behaviour<FinishPoint>, public engine::ITriggerListener {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace vk::game
