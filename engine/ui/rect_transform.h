#pragma once
// The placement of a UI element inside its parent's rectangle, in canvas units. Anchors (0..1 of the
// parent's rectangle) fix a reference area; the pivot (0..1 of the element) is the point placed at the
// anchored position, and the point the element scales and turns about:
//   size               = parent size x (anchorMax - anchorMin) + sizeDelta
//   pivot in parent    = parent's lower-left + parent size x lerp(anchorMin, anchorMax, pivot) + anchoredPosition
// offsetMin / offsetMax are the element's lower-left and upper-right corners relative to the anchors'
// corners. The element's Transform carries the pivot's position (x, y), plus rotation and scale; its
// canvas keeps the positions current each frame, and every setter here updates them at once.

#include "engine/core/vector2.h"
#include "engine/core/vector3.h"
#include "engine/render/rect.h"
#include "engine/scene/component.h"

namespace vk::engine {

class RectTransform : public Behaviour<RectTransform> {
 public:
  Vector2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 a);
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 a);
  void SetAnchors(Vector2 min, Vector2 max);
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(Vector2 p);
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 s);
  Vector2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 p);
  Vector2 OffsetMin() const;
  void SetOffsetMin(Vector2 offset);
  Vector2 OffsetMax() const;
  void SetOffsetMax(Vector2 offset);
  // Stretches the element over its parent: anchors (0, 0) to (1, 1) with no offsets.
  void Stretch();
  // A fixed size at an anchor point of the parent (anchorMin = anchorMax = anchor, pivot = anchor).
  void Place(Vector2 anchor, Vector2 size, Vector2 position = Vector2::Zero());

  // The element's rectangle in its own space (the pivot at the origin), from the parent's current size.
  Rect GetRect() const;
  Vector2 Size() const { return GetRect().Size(); }
  // Corners in canvas space, counter-clockwise from the lower left.
  void GetCanvasCorners(Vector3 corners[4]) const;
  // A canvas point (canvas centre at the origin) inside the element's rectangle, respecting the
  // transforms of the element and its parents.
  bool ContainsCanvasPoint(Vector2 canvasPoint) const;
  // Canvas point to the element's own space.
  Vector2 CanvasToLocal(Vector2 canvasPoint) const;

  // The parent element's rect transform, or nullptr at the top (the canvas).
  RectTransform* ParentRect() const;
  // Puts the pivot's position into the Transform (z is kept).
  void ApplyPosition();

  // A canvas sets its own rectangle to its size in canvas units, centred on the origin.
  void SetDrivenSize(Vector2 size);

 private:
  Vector2 anchorMin_ = {0.5f, 0.5f};
  Vector2 anchorMax_ = {0.5f, 0.5f};
  Vector2 pivot_ = {0.5f, 0.5f};
  Vector2 sizeDelta_ = {100.0f, 100.0f};
  Vector2 anchoredPosition_;
  bool driven_ = false;  // a canvas root: its size is its sizeDelta and it sits at the origin
};

}  // namespace vk::engine
