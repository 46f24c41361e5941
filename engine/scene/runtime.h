#pragma once
// The frame loop. One frame, in this order:
//   1. systems poll input
//   2. while the scaled time owes a physics step of Time::FixedDeltaTime: pending Starts, FixedUpdate of every
//      enabled component in creation order, the systems' physics step (simulation, then trigger and contact
//      callbacks), then routines waiting for a physics step. At time scale 0 no step runs.
//   3. pending Starts, Update of every enabled component, routines waiting for the next frame or for time
//   4. LateUpdate, the systems render, routines waiting for the end of the frame
//   5. objects and components marked for destruction are destroyed; requested scene loads complete
//
// There is one Runtime per process at a time (Runtime::Instance); tests make their own and drop it after.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/routine.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/weak_handle.h"

namespace vk::engine {

class Component;
class GameObject;

// A service the loop drives at fixed points of each frame (window and input, physics, renderer, audio).
class IFrameSystem {
 public:
  virtual ~IFrameSystem() = default;
  virtual void PollInput() {}
  virtual void PhysicsStep(float /*seconds*/) {}
  virtual void Render() {}
};

class Runtime {
 public:
  Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  static Runtime& Instance();
  static Runtime* TryInstance() { return instance_; }

  SceneManager& Scenes() { return scenes_; }
  RoutineScheduler& Routines() { return routines_; }

  // Systems are not owned; they run in the order they were added.
  void AddSystem(IFrameSystem& system);
  void RemoveSystem(IFrameSystem& system);

  // Runs one frame that lasted `unscaledSeconds` of real time.
  void Frame(float unscaledSeconds);

  struct HeadlessOptions {
    float frameSeconds = 1.0f / 60.0f;
    int64_t frames = -1;  // < 0: until RequestQuit
  };
  // Runs frames with a fixed synthetic frame time; returns how many ran.
  int64_t RunHeadless(const HeadlessOptions& options);

  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // Platform notices, forwarded to listeners (the application object keeps its books in them).
  void NotifyPause(bool paused);
  void NotifyQuit();
  void AddPauseListener(std::function<void(bool)> listener) { pauseListeners_.push_back(std::move(listener)); }
  void AddQuitListener(std::function<void()> listener) { quitListeners_.push_back(std::move(listener)); }

  size_t ComponentCount() const { return liveComponents_; }
  int64_t FixedStepsThisFrame() const { return fixedStepsThisFrame_; }

 private:
  friend class Component;
  friend class GameObject;
  friend void Destroy(GameObject&);
  friend void Destroy(Component&);

  void Register(Component& component);
  void Unregister(Component& component);
  void QueueStart(Component& component);
  void QueueDestroy(GameObject& object);
  void QueueDestroy(Component& component);
  void RunPendingStarts();
  void ProcessDestroys();
  // A component became enabled with its object active, or stopped being so: it joins or leaves the
  // lists of the phases it may do something in.
  void Activated(Component& component);
  void Deactivated(Component& component);
  void LeavePhase(Component& component, int phase);
  // Where the component of this creation serial stands, or would stand, in a phase list.
  static std::vector<Component*>::iterator Place(std::vector<Component*>& list, uint64_t serial);
  // Calls one phase on its list, in creation order, and drops those that turned out to have nothing there.
  template <class Call>
  void RunPhase(int phase, Call call);

  static inline Runtime* instance_ = nullptr;

  SceneManager scenes_;
  RoutineScheduler routines_;
  std::vector<IFrameSystem*> systems_;
  size_t liveComponents_ = 0;
  // Per phase (fixed step, frame, late frame): the enabled components with an active object that may do
  // something there, in creation order. Most scenery has no per-frame work and leaves after its first call.
  std::vector<Component*> phases_[3];
  struct Pass {
    size_t next = 0;  // the next list entry to call
    size_t end = 0;   // the list entries this pass calls end here
    uint64_t serialLimit = 0;
  };
  Pass passes_[3];
  uint64_t nextSerial_ = 1;
  std::vector<WeakHandle<Component>> pendingStarts_;
  std::vector<WeakHandle<GameObject>> destroyObjects_;
  std::vector<WeakHandle<Component>> destroyComponents_;
  std::vector<std::function<void(bool)>> pauseListeners_;
  std::vector<std::function<void()>> quitListeners_;
  int64_t fixedStepsThisFrame_ = 0;
  bool quitRequested_ = false;
  bool quitNotified_ = false;
};

}  // namespace vk::engine
