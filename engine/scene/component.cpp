/*
 * Turns changes of the enabled flag and of the owning object's activity into lifecycle callbacks.
 * SetEnabled and the game object both go through RefreshActivity, which compares the wanted state
 * with activeEnabled_ before it tells the runtime and the component. RunStart comes later from the
 * runtime's queue, and the state flags turn a repeated or late RunStart or RunDestroy into a
 * no-op.
 */
#include "engine/scene/component.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace vk::engine {

Component::~Component() {
  if (registered_) {
    if (Runtime* runtime = Runtime::TryInstance()) runtime->Unregister(*this);
  }
}

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  RefreshActivity();
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ != nullptr && gameObject_->ActiveInHierarchy();
}

void Component::RefreshActivity() {
  if (!registered_ || destroyed_) return;
  bool objectActive = gameObject_->ActiveInHierarchy();
  if (objectActive && !awoken_) RunAwake();
  if (destroyed_) return;
  // Awake may have switched the component or its object off, so activity is read again instead of
  // reusing objectActive.
  bool should = enabled_ && gameObject_->ActiveInHierarchy();
  if (should && !activeEnabled_) {
    // Set before OnEnable, so that a SetEnabled(false) inside it finds a state to undo and runs
    // OnDisable.
    activeEnabled_ = true;
    Runtime::Instance().Activated(*this);
    OnEnable();
    if (!started_) Runtime::Instance().QueueStart(*this);
  } else if (!should && activeEnabled_) {
    activeEnabled_ = false;
    Runtime::Instance().Deactivated(*this);
    OnDisable();
  }
  // A deactivated object keeps none of its routines; a merely disabled component keeps them.
  if (!gameObject_->ActiveInHierarchy()) StopAllRoutines();
}

void Component::RunAwake() {
  awoken_ = true;
  Awake();
}

void Component::RunStart() {
  // A component disabled before its turn leaves here with started_ still false, so enabling it
  // again queues another Start.
  if (started_ || !activeEnabled_ || destroyed_) return;
  started_ = true;
  Start();
}

void Component::RunDestroy() {
  if (destroyed_) return;
  if (activeEnabled_) {
    activeEnabled_ = false;
    if (Runtime* runtime = Runtime::TryInstance()) runtime->Deactivated(*this);
    OnDisable();
  }
  bool wasAwake = awoken_;
  destroyed_ = true;
  StopAllRoutines();
  if (wasAwake) OnDestroy();
}

uint64_t Component::StartRoutine(Routine routine) {
  if (gameObject_ == nullptr || !gameObject_->ActiveInHierarchy() || destroyed_) {
    Log::Warning("a routine was not started: its object '", gameObject_ ? gameObject_->Name() : std::string("?"),
                 "' is inactive or destroyed");
    return 0;
  }
  return Runtime::Instance().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(uint64_t id) {
  if (Runtime* runtime = Runtime::TryInstance()) runtime->Routines().Stop(id);
}

void Component::StopAllRoutines() {
  if (Runtime* runtime = Runtime::TryInstance()) runtime->Routines().StopAll(this);
}

}  // namespace vk::engine
