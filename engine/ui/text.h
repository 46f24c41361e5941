#pragma once
// A text drawn with a font at a size in canvas units, aligned in the element's rectangle, wrapped at
// spaces when it is wider (or left to overflow), one line per '\n'. Glyphs are rendered at the screen's
// pixel size so texts stay sharp on every screen. The layout (line breaks, glyph places, caret stops) is
// built only when the text, its settings, its rectangle or the canvas scale change.

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_anchor.h"

namespace vk::engine {

class Text : public Behaviour<Text, Graphic> {
 public:
  enum class HorizontalWrapMode { Wrap, Overflow };
  enum class VerticalWrapMode { Overflow, Truncate };

  // Everything in canvas units, in the element's own space.
  struct Layout {
    struct Quad {
      Rect rect;
      Rect uv;
      int page = 0;
    };
    std::vector<Quad> quads;
    // Where a caret stands before code point i (size = code points + 1): x and the line's baseline.
    std::vector<Vector2> caret;
    float ascender = 0.0f;
    float descender = 0.0f;
    float lineHeight = 0.0f;
    int lines = 0;
    // The size the whole text takes (widest line, all lines).
    Vector2 size;
  };

  Text() = default;
  explicit Text(std::string text) : text_(std::move(text)) {}

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  // The bundled font unless set.
  const std::shared_ptr<Font>& GetFont();
  void SetFont(std::shared_ptr<Font> font);
  int FontSize() const { return fontSize_; }
  void SetFontSize(int size);
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment);
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);
  HorizontalWrapMode HorizontalOverflow() const { return horizontal_; }
  void SetHorizontalOverflow(HorizontalWrapMode mode);
  VerticalWrapMode VerticalOverflow() const { return vertical_; }
  void SetVerticalOverflow(VerticalWrapMode mode);

  // The layout for a canvas drawn at `scale` pixels per unit (built when needed).
  const Layout& GetLayout(float scale);
  // How many times a layout was built.
  int LayoutCount() const { return RebuildCount(); }

 protected:
  void PopulateMesh(UiGeometry& out, const Rect& rect, float scale) override;

 private:
  void BuildLayout(const Rect& rect, float scale);

  std::string text_;
  std::shared_ptr<Font> font_;
  bool fontFailed_ = false;
  int fontSize_ = 32;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1.0f;
  HorizontalWrapMode horizontal_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode vertical_ = VerticalWrapMode::Overflow;
  Layout layout_;
};

}  // namespace vk::engine
