#pragma once
// Components: behaviour attached to a game object.
//
// Lifecycle, in the order the engine calls it:
//   Awake      once, when the component is added to an object that is active in its hierarchy, or when the
//              object first becomes active (for Instantiate: after the whole copy exists)
//   OnEnable   each time the component becomes enabled while its object is active in the hierarchy
//   Start      once, before the first FixedUpdate or Update the component takes part in
//   FixedUpdate once per physics step (0.02 s of scaled time), in creation order; none at time scale 0
//   Update     once per frame; LateUpdate once per frame after every Update
//   OnDisable  when it stops being enabled-and-active (disabled, object deactivated, or before destruction)
//   OnDestroy  once, when a Destroy takes effect at the end of the frame, or when its scene is unloaded
// Routines started on a component end when the component or its object is destroyed or the object is
// deactivated.

#include <cstdint>
#include <memory>

#include "engine/core/routine.h"
#include "engine/scene/weak_handle.h"

namespace vk::engine {

class GameObject;
class Transform;
class CloneMap;
class Runtime;

class Component {
 public:
  virtual ~Component();

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and the object active in its hierarchy.
  bool IsActiveAndEnabled() const;
  bool IsDestroyPending() const { return destroyPending_; }

  WeakHandle<Component> Handle() { return WeakHandle<Component>(this, token_); }
  template <class T>
  WeakHandle<T> HandleAs() {
    return WeakHandle<T>(static_cast<T*>(this), token_);
  }

  // Runs `routine` until its first wait; it lives until it ends or this component stops it.
  uint64_t StartRoutine(Routine routine);
  void StopRoutine(uint64_t id);
  void StopAllRoutines();

  // A copy for Instantiate; nullptr when the component cannot be copied.
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }
  // Called on the copy after the whole tree is copied: repoint references into the original tree.
  virtual void RemapReferences(const CloneMap&) {}

 protected:
  Component() : token_(MakeLifetimeToken()) {}
  // Copies only the enabled flag; the copy belongs to no object until Instantiate attaches it.
  Component(const Component& other) : token_(MakeLifetimeToken()), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The loop stops calling a component's FixedUpdate, Update or LateUpdate once the base version below
  // has run for it, so an override must not call the base version.
  virtual void FixedUpdate() { idlePhases_ |= kFixedPhase; }
  virtual void Update() { idlePhases_ |= kUpdatePhase; }
  virtual void LateUpdate() { idlePhases_ |= kLatePhase; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Runtime;
  friend struct TreeCopier;
  friend void Destroy(Component&);

  void Attach(GameObject& owner) { gameObject_ = &owner; }
  // Brings the OnEnable/OnDisable state in line with enabled_ and the object's activity.
  void RefreshActivity();
  void RunAwake();
  void RunStart();
  void RunDestroy();

  static constexpr uint8_t kFixedPhase = 1, kUpdatePhase = 2, kLatePhase = 4;

  GameObject* gameObject_ = nullptr;
  LifetimeToken token_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool activeEnabled_ = false;  // OnEnable called without a matching OnDisable
  bool destroyPending_ = false;
  bool destroyed_ = false;
  bool registered_ = false;
  uint8_t idlePhases_ = 0;  // phases whose base version ran: nothing to call there
  uint8_t inPhases_ = 0;  // the runtime's phase lists it stands in
  uint64_t creationSerial_ = 0;
};

// Base for components that Instantiate copies with their copy constructor.
template <class Derived, class Base = Component>
class Behaviour : public Base {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }

 protected:
  Behaviour() = default;
  Behaviour(const Behaviour&) = default;
};

}  // namespace vk::engine
