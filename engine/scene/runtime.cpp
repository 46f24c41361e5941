/*
 * Drives the frame: input, fixed steps, Start, Update, routines, LateUpdate and rendering, then
 * queued destruction and pending scene work. Active components stand in three phase lists sorted
 * by creation serial, and a Pass of indexes lets a list change while it is being walked. Starts
 * and destructions are queued as weak handles, so whatever is gone by its turn is skipped.
 * Register must come before Activated, since it hands out the serial the lists are sorted by.
 */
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
  // Cleared last, so that code run while scenes and routines are torn down can still reach the
  // runtime.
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
  component.creationSerial_ = nextSerial_++;
  ++liveComponents_;
}

void Runtime::Unregister(Component& component) {
  if (!component.registered_) return;
  // Leaves the phase lists while the serial is still the one it was sorted by; a later Register
  // assigns a new one.
  Deactivated(component);
  component.registered_ = false;
  --liveComponents_;
  routines_.StopAll(&component);
}

std::vector<Component*>::iterator Runtime::Place(std::vector<Component*>& list, uint64_t serial) {
  // Serials are unique and the lists sorted, so one binary search gives both the insertion point
  // of a new component and the exact position of a listed one.
  return std::lower_bound(list.begin(), list.end(), serial,
                          [](const Component* c, uint64_t s) { return c->creationSerial_ < s; });
}

void Runtime::Activated(Component& component) {
  if (!component.registered_) return;
  for (int phase = 0; phase < 3; ++phase) {
    uint8_t bit = static_cast<uint8_t>(1 << phase);
    // Bits 1, 2 and 4 match the component's phase constants. A phase found idle once stays
    // skipped, even when the component is disabled and enabled again.
    if ((component.idlePhases_ & bit) != 0 || (component.inPhases_ & bit) != 0) continue;
    Pass& pass = passes_[phase];
    std::vector<Component*>& list = phases_[phase];
    size_t at = static_cast<size_t>(Place(list, component.creationSerial_) - list.begin());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), &component);
    component.inPhases_ |= bit;
    // A running pass skips what joins behind it and reaches what joins ahead of it, unless it was
    // created during the pass.
    if (at < pass.next) {
      ++pass.next;
      ++pass.end;
    } else if (component.creationSerial_ < pass.serialLimit) {
      ++pass.end;
    }
  }
}

void Runtime::Deactivated(Component& component) {
  for (int phase = 0; phase < 3; ++phase) LeavePhase(component, phase);
}

void Runtime::LeavePhase(Component& component, int phase) {
  uint8_t bit = static_cast<uint8_t>(1 << phase);
  if ((component.inPhases_ & bit) == 0) return;
  std::vector<Component*>& list = phases_[phase];
  auto it = Place(list, component.creationSerial_);
  assert(it != list.end() && *it == &component && "phase list out of step");
  size_t at = static_cast<size_t>(it - list.begin());
  list.erase(it);
  component.inPhases_ &= static_cast<uint8_t>(~bit);
  Pass& pass = passes_[phase];
  // With next 3 and end 5, removing the running component at index 2 gives 2 and 4. The neighbour
  // that slid into index 2 is called next instead of being skipped.
  if (at < pass.next) --pass.next;
  if (at < pass.end) --pass.end;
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
    // The batch is taken out first because a Start may enable further components; those land in
    // the emptied queue and run in another round of the loop.
    std::vector<WeakHandle<Component>> starts = std::move(pendingStarts_);
    pendingStarts_.clear();
    // Start in creation order, as the rest of the loop runs.
    std::sort(starts.begin(), starts.end(), [](const WeakHandle<Component>& a, const WeakHandle<Component>& b) {
      Component* x = a.Get();
      Component* y = b.Get();
      // Expired handles count as serial 0, which keeps the ordering consistent; the loop below
      // skips them.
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
    // Taken after the components are done, so objects queued by their OnDestroy still go in this
    // round.
    std::vector<WeakHandle<GameObject>> objects = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& handle : objects) {
      GameObject* o = handle.Get();
      if (o == nullptr) continue;
      o->RunDestroyRecursive();
      // Unlinked after the callbacks and before the deletion, so OnDestroy still sees the object
      // in its place while destructors run on a tree its former owner no longer lists.
      std::unique_ptr<GameObject> owned = o->DetachFromOwner();
      owned.reset();
    }
  }
}

template <class Call>
void Runtime::RunPhase(int phase, Call call) {
  Pass& pass = passes_[phase];
  assert(pass.end == 0 && "a phase does not run inside itself");
  pass.next = 0;
  pass.end = phases_[phase].size();
  pass.serialLimit = nextSerial_;  // what is created during the pass waits for the next one
  while (pass.next < pass.end) {
    // next moves on before the call, so the running component is at next - 1, and Activated and
    // Deactivated keep it there when the list shifts.
    Component* c = phases_[phase][pass.next++];
    // A component enabled during the pass is listed already but waits until RunPendingStarts has
    // run its Start.
    if (!c->started_) continue;
    call(*c);
    // A component whose base version ran has nothing to do in this phase; it may have left already,
    // or even been destroyed outright by its call (a scene unloaded), so it is looked up by handle.
    if (pass.next > 0 && phases_[phase][pass.next - 1] == c && (c->idlePhases_ & (1 << phase)) != 0) {
      LeavePhase(*c, phase);
    }
  }
  pass = Pass{};
}

void Runtime::Frame(float unscaledSeconds) {
  Time::BeginFrame(unscaledSeconds);
  fixedStepsThisFrame_ = 0;

  for (IFrameSystem* s : systems_) s->PollInput();

  while (Time::ConsumeFixedStep()) {
    Time::SetInFixedStep(true);
    // Repeated in every step, so a component enabled in one step has had its Start before the next
    // step's FixedUpdate.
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

  // Destruction follows rendering, so an object destroyed in Update is still there for this
  // frame's LateUpdate and Render.
  ProcessDestroys();
  scenes_.CompletePending();
}

int64_t Runtime::RunHeadless(const HeadlessOptions& options) {
  int64_t frames = 0;
  // A negative frame count runs until quit is requested; zero runs no frame at all.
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
  // Set before the listeners run, so a listener that calls NotifyQuit again returns at once.
  quitNotified_ = true;
  for (size_t i = 0; i < quitListeners_.size(); ++i) quitListeners_[i]();
}

}  // namespace vk::engine
