/*
 * Caches a graphic's triangles and supplies the helpers that build them. Geometry compares the
 * rectangle and scale with those of the last build and calls the subclass's PopulateMesh only on a
 * difference or a dirty mark.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace vk::engine {

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

const UiGeometry& Graphic::Geometry(float scale) {
  RectTransform* rt = rectTransform();
  Rect rect = rt != nullptr ? rt->GetRect() : Rect();
  if (dirty_ || !(rect == builtRect_) || scale != builtScale_) {
    geometry_.vertices.clear();
    geometry_.batches.clear();
    PopulateMesh(geometry_, rect, scale);
    // UseTexture closes a batch only when another follows, so the last one gets its count here.
    if (!geometry_.batches.empty()) geometry_.batches.back().count = geometry_.vertices.size() - geometry_.batches.back().first;
    builtRect_ = rect;
    builtScale_ = scale;
    dirty_ = false;
    ++rebuilds_;
  }
  return geometry_;
}

bool Graphic::HitTest(Vector2 canvasPoint) const {
  RectTransform* rt = rectTransform();
  return rt != nullptr && rt->ContainsCanvasPoint(canvasPoint);
}

// Six vertices with texture A, then twelve with B, give batches A (first 0, count 6) and B (first
// 6, count 12).
void Graphic::UseTexture(UiGeometry& out, const Texture* texture) {
  if (!out.batches.empty() && out.batches.back().texture == texture) return;
  if (!out.batches.empty()) out.batches.back().count = out.vertices.size() - out.batches.back().first;
  out.batches.push_back({texture, out.vertices.size(), 0});
}

// Call UseTexture first: vertices added before any batch exists belong to none.
void Graphic::AddQuad(UiGeometry& out, const Rect& r, const Rect& uv, Color color) {
  UiVertex bl{{r.xMin(), r.yMin()}, {uv.xMin(), uv.yMin()}, color};
  UiVertex tl{{r.xMin(), r.yMax()}, {uv.xMin(), uv.yMax()}, color};
  UiVertex tr{{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}, color};
  UiVertex br{{r.xMax(), r.yMin()}, {uv.xMax(), uv.yMin()}, color};
  out.vertices.insert(out.vertices.end(), {bl, tl, tr, bl, tr, br});
}

}  // namespace vk::engine
