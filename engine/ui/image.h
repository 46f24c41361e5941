#pragma once
// A sprite (or plain colour without one) filling the element's rectangle. A Filled image shows only
// FillAmount of itself, growing from its origin side: experience bars, loading bars. A Sliced image
// keeps the sprite's border at its size and stretches only the middle (nine-slice panels and buttons);
// edges wider than the rectangle shrink in proportion.

#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace vk::engine {

class Image : public Behaviour<Image, Graphic> {
 public:
  enum class Type { Simple, Filled, Sliced };
  enum class FillMethod { Horizontal, Vertical };
  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top.
  enum class FillOrigin { Start = 0, End = 1 };

  Image() = default;
  explicit Image(Color color) { SetColor(color); }

  const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  Type GetType() const { return type_; }
  void SetType(Type type);
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method);
  FillOrigin GetFillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(FillOrigin origin);
  // Clamped to [0, 1].
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

 protected:
  void PopulateMesh(UiGeometry& out, const Rect& rect, float scale) override;

 private:
  void PopulateSliced(UiGeometry& out, const Rect& rect);

  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  FillOrigin fillOrigin_ = FillOrigin::Start;
  float fillAmount_ = 1.0f;
};

}  // namespace vk::engine
