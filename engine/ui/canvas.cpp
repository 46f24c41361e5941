/*
 * Keeps the list of top-level canvases and turns the objects below each one into a vertex and
 * batch list for drawing. Hit testing and drawing take the same path: lay out from the root down,
 * gather the visible graphics in hierarchy order, then walk them backwards for hits or forwards
 * for drawing. Both refill the same member list of graphics, so its contents last only until the
 * next call.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/screen.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"

namespace vk::engine {

namespace {

// A grid runs before the positions of its children are applied, and each child is placed before
// the recursion goes below it.
void LayOut(GameObject& object) {
  if (GridLayoutGroup* grid = object.GetComponent<GridLayoutGroup>(); grid != nullptr && grid->Enabled()) {
    grid->Arrange();
  }
  Transform& t = object.transform();
  for (int i = 0; i < t.ChildCount(); ++i) {
    GameObject& child = t.GetChild(i).gameObject();
    if (RectTransform* rt = child.GetComponent<RectTransform>()) rt->ApplyPosition();
    LayOut(child);
  }
}

// Parents come before children and earlier siblings before later ones. An inactive object ends its
// whole branch, while a disabled graphic leaves out only itself.
void Collect(const GameObject& object, std::vector<Graphic*>& out) {
  if (!object.ActiveInHierarchy()) return;
  for (const auto& c : object.Components()) {
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g != nullptr && g->IsActiveAndEnabled()) out.push_back(g);
  }
  const Transform& t = object.transform();
  for (int i = 0; i < t.ChildCount(); ++i) Collect(t.GetChild(i).gameObject(), out);
}

}  // namespace

void Canvas::Awake() {
  if (gameObject().GetComponent<RectTransform>() == nullptr) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  // A canvas inside another is part of the outer one.
  Transform* parent = transform().Parent();
  if (parent != nullptr && parent->gameObject().GetComponentInParent<Canvas>() != nullptr) return;
  all_.push_back(this);
  Overlays::Add(*this);
  registered_ = true;
}

void Canvas::OnDisable() {
  // A nested canvas was not registered, so there is nothing to take out.
  if (!registered_) return;
  all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end());
  Overlays::Remove(*this);
  registered_ = false;
}

float Canvas::ScaleFactor() const {
  CanvasScaler* scaler = gameObject().GetComponent<CanvasScaler>();
  if (scaler == nullptr || !scaler->Enabled()) return 1.0f;
  return scaler->ScaleFactor(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

Vector2 Canvas::Size() const {
  float s = ScaleFactor();
  return {static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
  float s = ScaleFactor();
  // On a 3840 x 2160 screen at scale 2, pixel (3840, 2160) becomes (960, 540) and pixel (0, 0)
  // becomes (-960, -540).
  return {(screen.x - static_cast<float>(Screen::Width()) * 0.5f) / s,
          (screen.y - static_cast<float>(Screen::Height()) * 0.5f) / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 canvas) const {
  float s = ScaleFactor();
  return {canvas.x * s + static_cast<float>(Screen::Width()) * 0.5f,
          canvas.y * s + static_cast<float>(Screen::Height()) * 0.5f};
}

void Canvas::UpdateLayout() {
  RectTransform* root = gameObject().GetComponent<RectTransform>();
  if (root == nullptr) root = &gameObject().AddComponent<RectTransform>();
  // The root goes back to the origin, unrotated and unscaled, before each layout, so a transform
  // set on it by hand is overwritten.
  transform().SetLocalPosition(Vector3::Zero());
  transform().SetLocalRotation(Quaternion::Identity());
  transform().SetLocalScale(Vector3::One());
  root->SetDrivenSize(Size());
  LayOut(gameObject());
}

void Canvas::ForceUpdateCanvases() {
  for (Canvas* c : all_) c->UpdateLayout();
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
  out.clear();
  Collect(gameObject(), out);
}

void Canvas::Raycast(Vector2 screen, std::vector<Graphic*>& hits) {
  hits.clear();
  if (!IsActiveAndEnabled()) return;
  UpdateLayout();
  CollectGraphics(graphics_);
  Vector2 point = ScreenToCanvas(screen);
  // Walking the draw order backwards puts the topmost graphic first.
  for (auto it = graphics_.rbegin(); it != graphics_.rend(); ++it) {
    Graphic* g = *it;
    if (!g->RaycastTarget()) continue;
    if (!CanvasGroup::EffectOn(g->gameObject()).blocksRaycasts) continue;
    if (g->HitTest(point)) hits.push_back(g);
  }
}

void Canvas::DrawOverlay(int width, int height) {
  RenderPipeline* pipeline = RenderPipeline::Current();
  if (pipeline == nullptr) return;
  UpdateLayout();
  CollectGraphics(graphics_);
  float scale = ScaleFactor();
  vertices_.clear();
  batches_.clear();
  for (Graphic* g : graphics_) {
    const UiGeometry& geometry = g->Geometry(scale);
    if (geometry.vertices.empty()) continue;
    Color tint = g->GetColor();
    tint.a *= CanvasGroup::EffectOn(g->gameObject()).alpha;
    if (tint.a <= 0.0f) continue;
    Matrix4x4 m = LocalToWorldMatrix(g->transform());
    for (const UiBatch& b : geometry.batches) {
      if (b.count == 0) continue;
      // Only the last batch is compared, so neighbours with one texture merge while the drawing
      // order is kept: textures A, A, B, A give three batches.
      if (batches_.empty() || batches_.back().texture != b.texture) {
        batches_.push_back({b.texture, vertices_.size(), 0});
      }
      for (size_t i = b.first; i < b.first + b.count; ++i) {
        const UiVertex& v = geometry.vertices[i];
        // Positions are brought into canvas space here, so graphics with different transforms can
        // share a batch.
        Vector3 p = m.MultiplyPoint3x4({v.position.x, v.position.y, 0.0f});
        vertices_.push_back({{p.x, p.y}, v.uv, v.color * tint});
      }
      batches_.back().count += b.count;
    }
  }
  if (vertices_.empty()) return;
  // Vertices are in canvas units, so the pixel size is divided by the scale: 3840 wide at scale 2
  // spans -960 to 960.
  float w = static_cast<float>(width) / scale, h = static_cast<float>(height) / scale;
  pipeline->DrawUi(vertices_, batches_, Matrix4x4::Orthographic(-w * 0.5f, w * 0.5f, -h * 0.5f, h * 0.5f, -1.0f, 1.0f));
}

}  // namespace vk::engine
