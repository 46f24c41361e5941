#pragma once
// Position, rotation and scale of a game object relative to its parent, and the conversions between
// its local space and the world. World values are derived from the parent chain on demand; the world
// position and rotation are kept until a change stamp says the chain moved, so scenery that stands still
// costs nothing to ask again.

#include <cstdint>
#include <string_view>

#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"

namespace vk::engine {

class GameObject;

enum class Space { World, Self };

class Transform {
 public:
  explicit Transform(GameObject& owner) : gameObject_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *gameObject_; }

  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { Assign(localPosition_, p); }
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) { Assign(localRotation_, q.Normalized()); }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { Assign(localScale_, s); }
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { Assign(localRotation_, Quaternion::Euler(e)); }

  // Differs from every earlier value whenever the world pose may have changed: a local position,
  // rotation or scale of this transform or of an ancestor took a new value, or the parent changed.
  // Setting a value a transform already holds keeps the stamp. Stamps never repeat in a process, so a
  // recorded stamp that still matches means the world pose is exactly what it was.
  uint64_t ChangeStamp() const { return stamp_; }

  // A transform is watched while someone (the physics world, for static colliders) needs to know
  // when its world pose may change: WatchedChanges() then grows with every new stamp it takes. While
  // that count holds, no watched transform has a new stamp, so whoever watches need not ask them.
  void Watch() { ++watchers_; }
  void Unwatch() { --watchers_; }
  static uint64_t WatchedChanges() { return watchedChanges_; }

  Vector3 Position() const;
  void SetPosition(Vector3 world);
  Quaternion Rotation() const;
  void SetRotation(Quaternion world);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  // Product of the scales up the chain (exact without rotated non-uniform parents).
  Vector3 LossyScale() const;

  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  // Directions ignore scale; vectors include it.
  Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(Rotation()) * world; }
  Vector3 TransformVector(Vector3 local) const;
  Vector3 InverseTransformVector(Vector3 world) const;

  void Translate(Vector3 offset, Space space = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
  void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::Up());

  Transform* Parent() const;
  // Moves the object under `parent` (nullptr: a root of its scene). With worldPositionStays the world
  // position, rotation and scale are kept; otherwise the local values are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& Root();
  int ChildCount() const;
  Transform& GetChild(int index) const;
  // A direct child by name, or a path of names separated by '/' ("Arrows/Left"); nullptr if absent.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();

 private:
  friend class GameObject;
  friend struct TreeCopier;
  friend GameObject& Instantiate(const GameObject&, Transform*);

  template <class T>
  void Assign(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  // Gives this transform and everything under it a new stamp.
  void Changed();
  void Restamp(uint64_t stamp);

  static inline uint64_t lastStamp_ = 0;
  static inline uint64_t watchedChanges_ = 0;

  GameObject* gameObject_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  uint64_t stamp_ = ++lastStamp_;
  uint32_t watchers_ = 0;
  // The world values as last derived, valid while their stamp is the transform's.
  mutable uint64_t positionStamp_ = 0;
  mutable uint64_t rotationStamp_ = 0;
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
};

}  // namespace vk::engine
