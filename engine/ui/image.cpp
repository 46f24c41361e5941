/*
 * Turns an image's settings and sprite into textured quads. Setters store a value and mark the
 * vertices dirty; PopulateMesh then chooses the texture and emits either the nine-slice grid or
 * one quad. A fill cuts position and texture rectangles by the same fraction, so the picture is
 * revealed, not squeezed.
 */
#include "engine/ui/image.h"

#include "engine/core/math_utils.h"

namespace vk::engine {

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  SetVerticesDirty();
}

void Image::SetType(Type type) {
  type_ = type;
  SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod method) {
  fillMethod_ = method;
  SetVerticesDirty();
}

void Image::SetFillOrigin(FillOrigin origin) {
  fillOrigin_ = origin;
  SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
  amount = Mathf::Clamp01(amount);
  // Compared after clamping: a bar driven from 1.2 to 1.5 stays at 1 and is not rebuilt.
  if (amount == fillAmount_) return;
  fillAmount_ = amount;
  SetVerticesDirty();
}

void Image::PopulateSliced(UiGeometry& out, const Rect& r) {
  const Sprite::Border& b = sprite_->GetBorder();
  Rect px = sprite_->PixelRect();
  float ppu = sprite_->PixelsPerUnit();
  float l = b.left / ppu, rt = b.right / ppu, bo = b.bottom / ppu, t = b.top / ppu;
  // Edges that do not fit share the room they have.
  if (l + rt > r.width && l + rt > 0.0f) {
    // Edges of 20 and 40 in a width of 30 give k = 0.5, so they become 10 and 20 and leave no
    // middle.
    float k = r.width / (l + rt);
    l *= k;
    rt *= k;
  }
  if (bo + t > r.height && bo + t > 0.0f) {
    float k = r.height / (bo + t);
    bo *= k;
    t *= k;
  }
  const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rt, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + bo, r.yMax() - t, r.yMax()};
  Rect uv = sprite_->UvRect();
  float tw = px.width > 0.0f ? uv.width / px.width : 0.0f, th = px.height > 0.0f ? uv.height / px.height : 0.0f;
  // Uses the border before shrinking, so a shrunk edge still shows its whole strip of the sprite.
  const float us[4] = {uv.xMin(), uv.xMin() + b.left * tw, uv.xMax() - b.right * tw, uv.xMax()};
  const float vs[4] = {uv.yMin(), uv.yMin() + b.bottom * th, uv.yMax() - b.top * th, uv.yMax()};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      // Drops empty cells, such as the column of a zero border.
      if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
      AddQuad(out, Rect::MinMax(xs[x], ys[y], xs[x + 1], ys[y + 1]), Rect::MinMax(us[x], vs[y], us[x + 1], vs[y + 1]));
    }
  }
}

void Image::PopulateMesh(UiGeometry& out, const Rect& rect, float) {
  UseTexture(out, sprite_ ? sprite_->GetTexture().get() : nullptr);
  // PopulateSliced dereferences the sprite, so a Sliced image without one falls through to the
  // plain quad.
  if (type_ == Type::Sliced && sprite_) {
    PopulateSliced(out, rect);
    return;
  }
  Rect r = rect;
  Rect uv = sprite_ ? sprite_->UvRect() : Rect(0, 0, 1, 1);
  if (type_ == Type::Filled) {
    if (fillAmount_ <= 0.0f) return;
    float f = fillAmount_;
    bool fromEnd = fillOrigin_ == FillOrigin::End;
    if (fillMethod_ == FillMethod::Horizontal) {
      // Width 200 at 0.25 from End gives the last 50 units with the last quarter of the texture.
      float w = r.width * f, uw = uv.width * f;
      r = Rect(fromEnd ? r.xMax() - w : r.x, r.y, w, r.height);
      uv = Rect(fromEnd ? uv.xMax() - uw : uv.x, uv.y, uw, uv.height);
    } else {
      float h = r.height * f, uh = uv.height * f;
      r = Rect(r.x, fromEnd ? r.yMax() - h : r.y, r.width, h);
      uv = Rect(uv.x, fromEnd ? uv.yMax() - uh : uv.y, uv.width, uh);
    }
  }
  AddQuad(out, r, uv);
}

}  // namespace vk::engine
