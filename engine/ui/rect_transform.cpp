/*
 * Works out an element's rectangle from its own fields and its parent's rectangle, and writes the
 * pivot's place into the Transform. The setters store their fields and then call ApplyPosition,
 * which asks the parent for its rectangle, and so on upwards. Sizes are recomputed on each call,
 * while ApplyPosition updates this element's Transform and not its children's.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/game_object.h"

namespace vk::engine {

namespace {
Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

void RectTransform::SetAnchorMin(Vector2 a) {
  anchorMin_ = a;
  ApplyPosition();
}

void RectTransform::SetAnchorMax(Vector2 a) {
  anchorMax_ = a;
  ApplyPosition();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
  ApplyPosition();
}

void RectTransform::SetPivot(Vector2 p) {
  pivot_ = p;
  ApplyPosition();
}

void RectTransform::SetSizeDelta(Vector2 s) {
  sizeDelta_ = s;
  ApplyPosition();
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
  anchoredPosition_ = p;
  ApplyPosition();
}

// With size delta 100, pivot 0.5 and position 10 the corners are 10 - 50 = -40 and 10 + 50 = 60.
Vector2 RectTransform::OffsetMin() const { return anchoredPosition_ - Mul(sizeDelta_, pivot_); }

Vector2 RectTransform::OffsetMax() const {
  return anchoredPosition_ + Mul(sizeDelta_, Vector2(1.0f - pivot_.x, 1.0f - pivot_.y));
}

void RectTransform::SetOffsetMin(Vector2 offset) {
  // Read before the fields change, so the opposite corner stays put: from corners -40 and 60 at
  // pivot 0.5, a new minimum of 0 gives size delta 60 and position 30.
  Vector2 max = OffsetMax();
  sizeDelta_ = max - offset;
  anchoredPosition_ = offset + Mul(sizeDelta_, pivot_);
  ApplyPosition();
}

void RectTransform::SetOffsetMax(Vector2 offset) {
  Vector2 min = OffsetMin();
  sizeDelta_ = offset - min;
  anchoredPosition_ = min + Mul(sizeDelta_, pivot_);
  ApplyPosition();
}

void RectTransform::Stretch() {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = Vector2::Zero();
  anchoredPosition_ = Vector2::Zero();
  ApplyPosition();
}

void RectTransform::Place(Vector2 anchor, Vector2 size, Vector2 position) {
  anchorMin_ = anchor;
  anchorMax_ = anchor;
  // Sharing the anchor as pivot keeps the element inside at position zero: anchor (1, 1) puts its
  // upper-right corner on the parent's.
  pivot_ = anchor;
  sizeDelta_ = size;
  anchoredPosition_ = position;
  ApplyPosition();
}

RectTransform* RectTransform::ParentRect() const {
  Transform* parent = transform().Parent();
  return parent != nullptr ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::GetRect() const {
  Vector2 size = sizeDelta_;
  if (!driven_) {
    // A parent 800 wide, anchors 0.25 to 0.75 and size delta -20 give 400 - 20 = 380.
    if (RectTransform* parent = ParentRect()) size += Mul(parent->Size(), anchorMax_ - anchorMin_);
  }
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::ApplyPosition() {
  Vector3 local = transform().LocalPosition();
  if (driven_) {
    transform().SetLocalPosition({0.0f, 0.0f, local.z});
    return;
  }
  RectTransform* parent = ParentRect();
  Vector2 p = anchoredPosition_;
  if (parent != nullptr) {
    Rect pr = parent->GetRect();
    // The parent's minimum is measured from its pivot, which is the origin of this local position.
    p += pr.Min() + Mul(pr.Size(), Lerp2(anchorMin_, anchorMax_, pivot_));
  }
  transform().SetLocalPosition({p.x, p.y, local.z});
}

void RectTransform::SetDrivenSize(Vector2 size) {
  // Set first, so that ApplyPosition takes the branch that pins the element to the origin.
  driven_ = true;
  sizeDelta_ = size;
  anchorMin_ = anchorMax_ = pivot_ = {0.5f, 0.5f};
  anchoredPosition_ = Vector2::Zero();
  ApplyPosition();
}

void RectTransform::GetCanvasCorners(Vector3 corners[4]) const {
  Rect r = GetRect();
  Vector3 local[4] = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
  for (int i = 0; i < 4; ++i) corners[i] = transform().TransformPoint(local[i]);
}

Vector2 RectTransform::CanvasToLocal(Vector2 canvasPoint) const {
  // The point borrows the element's own depth, since a canvas point has none.
  Vector3 p = transform().InverseTransformPoint({canvasPoint.x, canvasPoint.y, transform().Position().z});
  return {p.x, p.y};
}

bool RectTransform::ContainsCanvasPoint(Vector2 canvasPoint) const {
  Rect r = GetRect();
  Vector2 p = CanvasToLocal(canvasPoint);
  // Edges count on both sides: a pointer exactly on the border still hits.
  return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

}  // namespace vk::engine
