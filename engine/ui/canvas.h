#pragma once
// The root of a UI drawn over the screen. Its rectangle is the screen measured in canvas units (see
// CanvasScaler; without one a unit is a pixel), centred on the origin, so a canvas position (0, 0) is
// the screen's centre. Everything below it with a RectTransform is laid out in that space; its graphics
// are drawn in hierarchy order (later siblings and children on top) with the pointer hitting the
// topmost raycast target first. Canvases with a higher sorting order draw over lower ones.
//
// A canvas's object should be a root object (or sit under objects at the origin): its placement is the
// canvas space.

#include <vector>

#include "engine/core/vector2.h"
#include "engine/render/overlay.h"
#include "engine/render/ui_vertex.h"
#include "engine/scene/component.h"

namespace vk::engine {

class Graphic;
class GameObject;

class Canvas : public Behaviour<Canvas>, public IOverlay {
 public:
  Canvas() = default;
  Canvas(const Canvas& other) : Behaviour(other), IOverlay(other), sortingOrder_(other.sortingOrder_) {}

  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // Pixels per canvas unit for the current screen.
  float ScaleFactor() const;
  // The canvas's size in units for the current screen.
  Vector2 Size() const;
  // Screen pixels (origin bottom left) to canvas units (origin at the centre), and back.
  Vector2 ScreenToCanvas(Vector2 screen) const;
  Vector2 CanvasToScreen(Vector2 canvas) const;

  // Sizes the canvas to the screen and places every element below it (grids first).
  void UpdateLayout();
  // Enabled graphics on active objects below the canvas, back to front.
  void CollectGraphics(std::vector<Graphic*>& out) const;
  // Raycast targets under a screen point that pointers may hit (not below a group that lets them
  // through), topmost first. Lays the canvas out first.
  void Raycast(Vector2 screen, std::vector<Graphic*>& hits);

  // Enabled top-level canvases (a canvas inside another is drawn by the outer one).
  static const std::vector<Canvas*>& All() { return all_; }
  // Lays out every canvas now (after building or moving UI, before reading positions).
  static void ForceUpdateCanvases();

  int OverlayOrder() const override { return sortingOrder_; }
  void DrawOverlay(int width, int height) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline std::vector<Canvas*> all_;
  int sortingOrder_ = 0;
  bool registered_ = false;
  std::vector<Graphic*> graphics_;
  std::vector<UiVertex> vertices_;
  std::vector<UiBatch> batches_;
};

}  // namespace vk::engine
