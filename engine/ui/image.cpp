/*
 * Builds one quad for a sprite or a plain rectangle, cropped when the image is Filled. Setters
 * that affect the shape mark the geometry dirty, and the next Geometry call runs PopulateMesh.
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
  // An unchanged amount returns early, so setting a bar every frame costs no rebuild.
  if (amount == fillAmount_) return;
  fillAmount_ = amount;
  SetVerticesDirty();
}

void Image::PopulateMesh(UiGeometry& out, const Rect& rect, float) {
  UseTexture(out, sprite_ ? sprite_->GetTexture().get() : nullptr);
  Rect r = rect;
  Rect uv = sprite_ ? sprite_->UvRect() : Rect(0, 0, 1, 1);
  if (type_ == Type::Filled) {
    if (fillAmount_ <= 0.0f) return;
    // Rectangle and uv are cut by the same fraction, so the picture is revealed, not squeezed. At
    // 0.25 from End, a 200-wide image keeps x 150 to 200 and uv 0.75 to 1.
    float f = fillAmount_;
    bool fromEnd = fillOrigin_ == FillOrigin::End;
    if (fillMethod_ == FillMethod::Horizontal) {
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
