#pragma once
// Position, rotation and scale of a game object relative to its parent, and the conversions between
// its local space and the world. World values are derived from the parent chain on demand.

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
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q.Normalized(); }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }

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

  GameObject* gameObject_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
};

}  // namespace vk::engine
