/*
 * Keeps each transform's local values as the source of truth and derives world values by walking
 * up the parent chain. World position and rotation are cached against a stamp; a change to a local
 * value or a parent gives the whole subtree a new stamp, so stale caches are noticed on the next
 * read. World setters convert into the parent's space and store the local result. The hierarchy
 * itself lives in the game objects, whose child lists own the children, so reparenting and
 * reordering move those owning pointers.
 */
#include "engine/scene/transform.h"

#include <cassert>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace vk::engine {

Transform* Transform::Parent() const {
  return gameObject_->parent_ != nullptr ? &gameObject_->parent_->transform_ : nullptr;
}

void Transform::Changed() { Restamp(++lastStamp_); }

// The stamp must reach every descendant, since their world poses depend on this one. Each watched
// transform adds one to the shared count, so one move can raise it several times.
void Transform::Restamp(uint64_t stamp) {
  stamp_ = stamp;
  if (watchers_ != 0) ++watchedChanges_;
  for (const auto& child : gameObject_->children_) child->transform_.Restamp(stamp);
}

Vector3 Transform::Position() const {
  // Stamps start at 1 and the cached stamp at 0, so the first read derives the value.
  if (positionStamp_ != stamp_) {
    Transform* p = Parent();
    worldPosition_ = p != nullptr ? p->TransformPoint(localPosition_) : localPosition_;
    positionStamp_ = stamp_;
  }
  return worldPosition_;
}

// If the parent chain has a zero scale on an axis, that axis cannot be inverted and gets local 0.
void Transform::SetPosition(Vector3 world) {
  Transform* p = Parent();
  Assign(localPosition_, p != nullptr ? p->InverseTransformPoint(world) : world);
}

Quaternion Transform::Rotation() const {
  if (rotationStamp_ != stamp_) {
    Transform* p = Parent();
    worldRotation_ = p != nullptr ? (p->Rotation() * localRotation_).Normalized() : localRotation_;
    rotationStamp_ = stamp_;
  }
  return worldRotation_;
}

void Transform::SetRotation(Quaternion world) {
  Transform* p = Parent();
  Assign(localRotation_, (p != nullptr ? Quaternion::Inverse(p->Rotation()) * world : world).Normalized());
}

Vector3 Transform::LossyScale() const {
  Transform* p = Parent();
  return p != nullptr ? Vector3::Scale(p->LossyScale(), localScale_) : localScale_;
}

// Scales, rotates, then offsets at each level up to the root. With position (1,0,0), scale 2 and
// no rotation, (3,0,0) becomes (7,0,0); the inverse gives (7-1)/2 = 3.
Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
  Transform* p = Parent();
  return p != nullptr ? p->TransformPoint(inParent) : inParent;
}

namespace {
Vector3 SafeDivide(Vector3 v, Vector3 s) {
  return {s.x != 0.0f ? v.x / s.x : 0.0f, s.y != 0.0f ? v.y / s.y : 0.0f, s.z != 0.0f ? v.z / s.z : 0.0f};
}
}  // namespace

// Undoes the outermost ancestor first, then offset, rotation and scale, the reverse of
// TransformPoint.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Transform* p = Parent();
  Vector3 inParent = p != nullptr ? p->InverseTransformPoint(world) : world;
  return SafeDivide(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::TransformVector(Vector3 local) const {
  Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, local);
  Transform* p = Parent();
  return p != nullptr ? p->TransformVector(inParent) : inParent;
}

Vector3 Transform::InverseTransformVector(Vector3 world) const {
  Transform* p = Parent();
  Vector3 inParent = p != nullptr ? p->InverseTransformVector(world) : world;
  return SafeDivide(Quaternion::Inverse(localRotation_) * inParent, localScale_);
}

void Transform::Translate(Vector3 offset, Space space) {
  // A Self offset is turned but not scaled, so an object of scale 2 still moves by the offset's
  // own length.
  SetPosition(Position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
  Quaternion delta = Quaternion::Euler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the World case multiplies on the
    // left.
    Assign(localRotation_, (localRotation_ * delta).Normalized());
  } else {
    SetRotation(delta * Rotation());
  }
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
  Vector3 dir = worldTarget - Position();
  // A target within about 1e-6 units gives no usable direction, so the rotation stays.
  if (dir.SqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GameObject& self = *gameObject_;
  if (Parent() == parent) return;
  assert((parent == nullptr || !parent->IsChildOf(*this)) && "an object cannot become its own descendant");
  assert((parent == nullptr || parent->gameObject_->IsTemplate() == self.IsTemplate()) &&
         "objects do not move between templates and scenes");
  assert((parent != nullptr || !self.IsTemplate()) && "a template object needs a parent");
  // World values must be read before detaching, while the old parent chain still defines them.
  Vector3 worldPos = Position();
  Quaternion worldRot = Rotation();
  Vector3 worldScale = LossyScale();
  // Holds the only ownership between the two lists; dropping it would free the object.
  std::unique_ptr<GameObject> owned = self.DetachFromOwner();
  if (parent != nullptr) {
    GameObject& newParent = *parent->gameObject_;
    self.parent_ = &newParent;
    newParent.children_.push_back(std::move(owned));
    if (newParent.scene_ != self.scene_) self.SetSceneRecursive(newParent.scene_);
  } else {
    self.parent_ = nullptr;
    self.scene_->AddRoot(std::move(owned));
  }
  // Needed even when no local value changes, because the new parent alone makes the cached world
  // pose stale.
  Changed();
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Transform* p = Parent();
    Assign(localScale_, p != nullptr ? SafeDivide(worldScale, p->LossyScale()) : worldScale);
  }
  self.RefreshHierarchyActivity();
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->Parent() != nullptr) t = t->Parent();
  return *t;
}

int Transform::ChildCount() const { return static_cast<int>(gameObject_->children_.size()); }

Transform& Transform::GetChild(int index) const {
  assert(index >= 0 && index < ChildCount() && "child index out of range");
  return gameObject_->children_[static_cast<size_t>(index)]->transform_;
}

// Takes the first child with a matching name at each level and never backtracks to a later sibling
// of the same name. An empty path gives nullptr.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (const auto& child : current->gameObject_->children_) {
      if (child->Name() == name) {
        next = &child->transform_;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
  }
  return current == this ? nullptr : const_cast<Transform*>(current);
}

// A transform counts as its own child here, which lets SetParent's assertion also reject parenting
// to itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->Parent()) {
    if (t == &ancestor) return true;
  }
  return false;
}

int Transform::GetSiblingIndex() const {
  const auto& list = gameObject_->parent_ != nullptr ? gameObject_->parent_->children_
                                                     : gameObject_->scene_->RootObjects();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == gameObject_) return static_cast<int>(i);
  }
  return -1;
}

// The index is the final place after removal: moving A to 2 in A,B,C,D gives B,C,A,D. Out-of-range
// values are clamped, which SetAsLastSibling relies on.
void Transform::SetSiblingIndex(int index) {
  if (gameObject_->parent_ == nullptr) return;  // root order carries no meaning
  auto& list = gameObject_->parent_->children_;
  int from = GetSiblingIndex();
  if (index < 0) index = 0;
  if (index >= static_cast<int>(list.size())) index = static_cast<int>(list.size()) - 1;
  auto owned = std::move(list[static_cast<size_t>(from)]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

}  // namespace vk::engine
