#include "engine/scene/runtime.h"

#include <algorithm>
#include <cassert>

#include "engine/core/time.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace vk::engine {

Runtime::Runtime() {
  assert(instance_ == nullptr && "only one Runtime at a time");
  instance_ = this;
  Time::Reset();
}

Runtime::~Runtime() {
  scenes_.DestroyAll();
  routines_.StopEverything();
  instance_ = nullptr;
}

Runtime& Runtime::Instance() {
  assert(instance_ != nullptr && "no Runtime exists");
  return *instance_;
}

void Runtime::AddSystem(IFrameSystem& system) {
  if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
}

void Runtime::RemoveSystem(IFrameSystem& system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

void Runtime::Register(Component& component) {
  if (component.registered_) return;
  component.registered_ = true;
  component.registryIndex_ = components_.size();
  component.creationSerial_ = nextSerial_++;
  components_.push_back(&component);
  ++liveComponents_;
  for (int phase = 0; phase < 3; ++phase) {
    if ((component.idlePhases_ & (1 << phase)) != 0) continue;
    component.phaseIndex_[phase] = phases_[phase].size();
    component.inPhases_ |= static_cast<uint8_t>(1 << phase);
    phases_[phase].push_back(&component);
  }
}

void Runtime::LeavePhase(Component& component, int phase) {
  uint8_t bit = static_cast<uint8_t>(1 << phase);
  if ((component.inPhases_ & bit) == 0) return;
  assert(phases_[phase][component.phaseIndex_[phase]] == &component && "phase list out of step");
  phases_[phase][component.phaseIndex_[phase]] = nullptr;
  component.inPhases_ &= static_cast<uint8_t>(~bit);
  ++phaseHoles_[phase];
}

void Runtime::Unregister(Component& component) {
  if (!component.registered_) return;
  assert(components_[component.registryIndex_] == &component && "component registry out of step");
  components_[component.registryIndex_] = nullptr;
  for (int phase = 0; phase < 3; ++phase) LeavePhase(component, phase);
  component.registered_ = false;
  --liveComponents_;
  routines_.StopAll(&component);
}

void Runtime::QueueStart(Component& component) { pendingStarts_.push_back(component.Handle()); }

void Runtime::QueueDestroy(GameObject& object) {
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  destroyObjects_.push_back(object.Handle());
}

void Runtime::QueueDestroy(Component& component) {
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  destroyComponents_.push_back(component.Handle());
}

void Runtime::RunPendingStarts() {
  while (!pendingStarts_.empty()) {
    std::vector<WeakHandle<Component>> starts = std::move(pendingStarts_);
    pendingStarts_.clear();
    // Start in creation order, as the rest of the loop runs.
    std::sort(starts.begin(), starts.end(), [](const WeakHandle<Component>& a, const WeakHandle<Component>& b) {
      Component* x = a.Get();
      Component* y = b.Get();
      return (x ? x->creationSerial_ : 0) < (y ? y->creationSerial_ : 0);
    });
    for (auto& handle : starts) {
      if (Component* c = handle.Get()) c->RunStart();
    }
  }
}

void Runtime::ProcessDestroys() {
  // OnDestroy may destroy more; run until nothing is left.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<WeakHandle<Component>> components = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& handle : components) {
      Component* c = handle.Get();
      if (c == nullptr) continue;
      c->RunDestroy();
      c->gameObject().RemoveDestroyedComponents();
    }
    std::vector<WeakHandle<GameObject>> objects = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& handle : objects) {
      GameObject* o = handle.Get();
      if (o == nullptr) continue;
      o->RunDestroyRecursive();
      std::unique_ptr<GameObject> owned = o->DetachFromOwner();
      owned.reset();
    }
  }
}

void Runtime::Compact() {
  for (int phase = 0; phase < 3; ++phase) {
    if (phaseHoles_[phase] == 0) continue;
    std::vector<Component*>& list = phases_[phase];
    size_t out = 0;
    for (Component* c : list) {
      if (c == nullptr) continue;
      c->phaseIndex_[phase] = out;
      list[out++] = c;
    }
    list.resize(out);
    phaseHoles_[phase] = 0;
  }
  if (liveComponents_ == components_.size()) return;
  size_t out = 0;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c == nullptr) continue;
    c->registryIndex_ = out;
    components_[out++] = c;
  }
  components_.resize(out);
}

template <class Call>
void Runtime::RunPhase(int phase, Call call) {
  // Components added during the pass wait for the next one, as they always have.
  size_t count = phases_[phase].size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = phases_[phase][i];
    if (c == nullptr || !c->activeEnabled_ || !c->started_) continue;
    call(*c);
    // Read the slot again: the call may have destroyed the component outright (a scene unloaded).
    if (phases_[phase][i] == c && (c->idlePhases_ & (1 << phase)) != 0) LeavePhase(*c, phase);
  }
}

void Runtime::Frame(float unscaledSeconds) {
  Time::BeginFrame(unscaledSeconds);
  fixedStepsThisFrame_ = 0;

  for (IFrameSystem* s : systems_) s->PollInput();

  while (Time::ConsumeFixedStep()) {
    Time::SetInFixedStep(true);
    RunPendingStarts();
    RunPhase(0, [](Component& c) { c.FixedUpdate(); });
    for (IFrameSystem* s : systems_) s->PhysicsStep(Time::FixedDeltaTime());
    routines_.ResumeFixedUpdate();
    Time::SetInFixedStep(false);
    ++fixedStepsThisFrame_;
  }

  RunPendingStarts();
  RunPhase(1, [](Component& c) { c.Update(); });
  routines_.ResumeFrame();

  RunPhase(2, [](Component& c) { c.LateUpdate(); });
  for (IFrameSystem* s : systems_) s->Render();
  routines_.ResumeEndOfFrame();

  ProcessDestroys();
  scenes_.CompletePending();
  Compact();
}

int64_t Runtime::RunHeadless(const HeadlessOptions& options) {
  int64_t frames = 0;
  while (!quitRequested_ && (options.frames < 0 || frames < options.frames)) {
    Frame(options.frameSeconds);
    ++frames;
  }
  return frames;
}

void Runtime::NotifyPause(bool paused) {
  for (size_t i = 0; i < pauseListeners_.size(); ++i) pauseListeners_[i](paused);
}

void Runtime::NotifyQuit() {
  if (quitNotified_) return;
  quitNotified_ = true;
  for (size_t i = 0; i < quitListeners_.size(); ++i) quitListeners_[i]();
}

}  // namespace vk::engine
