/*
 * Breaks a string into lines, places its glyphs and caret stops, and emits the glyphs as textured
 * quads. Setters only mark the geometry dirty; the work happens in PopulateMesh, which calls
 * BuildLayout first and then draws from layout_. BuildLayout measures in screen pixels and stores
 * its results in canvas units.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/utf8.h"

namespace vk::engine {

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  SetVerticesDirty();
}

const std::shared_ptr<Font>& Text::GetFont() {
  if (!font_ && !fontFailed_) {
    try {
      font_ = Font::Default();
    } catch (const FontError& e) {
      // Said once per text; the text then draws nothing instead of failing every frame.
      fontFailed_ = true;
      Log::Error("text '", gameObject().Name(), "' has no font: ", e.what());
    }
  }
  return font_;
}

void Text::SetFont(std::shared_ptr<Font> font) {
  font_ = std::move(font);
  // A new font lifts an earlier failure; passing null makes the next GetFont try the default
  // again.
  fontFailed_ = false;
  SetVerticesDirty();
}

void Text::SetFontSize(int size) {
  // BuildLayout divides by the font size, so it must not reach zero.
  size = std::max(size, 1);
  if (size == fontSize_) return;
  fontSize_ = size;
  SetVerticesDirty();
}

void Text::SetAlignment(TextAnchor alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  SetVerticesDirty();
}

void Text::SetLineSpacing(float spacing) {
  if (spacing == lineSpacing_) return;
  lineSpacing_ = spacing;
  SetVerticesDirty();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
  if (mode == horizontal_) return;
  horizontal_ = mode;
  SetVerticesDirty();
}

void Text::SetVerticalOverflow(VerticalWrapMode mode) {
  if (mode == vertical_) return;
  vertical_ = mode;
  SetVerticesDirty();
}

const Text::Layout& Text::GetLayout(float scale) {
  // Called for its side effect: it brings layout_ up to date before the reference is handed out.
  Geometry(scale);
  return layout_;
}

void Text::BuildLayout(const Rect& rect, float scale) {
  layout_ = Layout{};
  std::u32string chars = utf8::Decode(text_);
  // Every stop starts at the upper-left corner, so the caret list has its full length even without
  // a font or for lines that are cut off.
  layout_.caret.assign(chars.size() + 1, Vector2(rect.xMin(), rect.yMax()));
  const std::shared_ptr<Font>& font = GetFont();
  if (!font || scale <= 0.0f) return;
  // Work in screen pixels at the real glyph size, then come back to canvas units.
  int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize_) * scale)));
  // Taken from the rounded size and not from scale, so that glyphs and wrap width agree: size 32
  // at scale 1.3 is 41.6, rounded to 42, and unit becomes 1.3125.
  float unit = static_cast<float>(pixelSize) / static_cast<float>(fontSize_);  // pixels per canvas unit, as rounded
  Font::Metrics metrics = font->GetMetrics(pixelSize);
  float lineHeight = metrics.lineHeight * lineSpacing_;
  float maxWidth = rect.width * unit;
  bool wrap = horizontal_ == HorizontalWrapMode::Wrap;

  auto advance = [&](size_t i) {
    float a = font->GetGlyph(chars[i], pixelSize).advance;
    // Kerning with the next character is part of the advance, except before a line break.
    if (i + 1 < chars.size() && chars[i + 1] != U'\n') a += font->Kerning(chars[i], chars[i + 1], pixelSize);
    return a;
  };

  // Break into lines: [start, end) ranges of code points; a line's trailing space or '\n' belongs to it.
  struct Line {
    size_t start, end;
    float width;  // without a trailing space or break
  };
  std::vector<Line> lines;
  size_t start = 0;
  // The bound includes the end, so an empty text still gets one empty line and its caret stop.
  while (start <= chars.size()) {
    float width = 0.0f;
    size_t i = start;
    size_t lastSpace = std::u32string::npos;
    float widthAtSpace = 0.0f;
    bool broke = false;
    for (; i < chars.size() && chars[i] != U'\n'; ++i) {
      float a = advance(i);
      // Requiring i > start puts at least one character on each line, so the loop moves on even in
      // a very narrow rectangle. Spaces may hang past the edge, and the 0.01 absorbs rounding.
      if (wrap && i > start && chars[i] != U' ' && width + a > maxWidth + 0.01f) {
        // With advances of 10 and a limit of 35, "aa bb" overflows at the first b (40), so the
        // line becomes [0, 3) with width 20 and the next starts at 3.
        if (lastSpace != std::u32string::npos) {
          lines.push_back({start, lastSpace + 1, widthAtSpace});
          start = lastSpace + 1;
        } else {
          lines.push_back({start, i, width});  // one word wider than the line: break inside it
          start = i;
        }
        broke = true;
        break;
      }
      if (chars[i] == U' ') {
        lastSpace = i;
        widthAtSpace = width;
      }
      width += a;
    }
    if (broke) continue;
    float trimmed = width;
    // A final space is left out of the width so that it does not shift centred or right-aligned
    // text.
    if (i > start && chars[i - 1] == U' ') trimmed -= advance(i - 1);
    lines.push_back({start, i < chars.size() ? i + 1 : i, trimmed});
    if (i >= chars.size()) break;
    start = i + 1;
    if (start == chars.size()) {
      lines.push_back({start, start, 0.0f});  // the empty line after a final '\n'
      break;
    }
  }

  float blockHeight = static_cast<float>(lines.size()) * lineHeight;
  float rectTop = rect.yMax() * unit, rectBottom = rect.yMin() * unit, rectLeft = rect.xMin() * unit;
  // The spare height is shared out by alignment: 100 high with a 40 high block in the middle
  // starts 30 below the top. A block that is too tall makes this negative and sticks out above.
  float top = rectTop - (rect.height * unit - blockHeight) * VerticalFactor(alignment_);
  float widest = 0.0f;
  int shown = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    const Line& line = lines[n];
    float baseline = top - metrics.ascender - static_cast<float>(n) * lineHeight;
    // The first line is kept however low the rectangle is; the first later line that passes the
    // bottom ends the loop.
    if (vertical_ == VerticalWrapMode::Truncate && n > 0 && baseline - metrics.descender < rectBottom - 0.01f) break;
    ++shown;
    widest = std::max(widest, line.width);
    float x = rectLeft + (maxWidth - line.width) * HorizontalFactor(alignment_);
    for (size_t i = line.start; i < line.end; ++i) {
      layout_.caret[i] = Vector2(x / unit, baseline / unit);
      if (chars[i] == U'\n') break;
      const Font::Glyph& g = font->GetGlyph(chars[i], pixelSize);
      if (g.width > 0 && g.height > 0) {
        // Glyph corners land on whole pixels so the atlas is sampled one to one.
        float gx = std::round(x + g.left), gy = std::round(baseline + g.top);
        Rect r(gx / unit, (gy - static_cast<float>(g.height)) / unit, static_cast<float>(g.width) / unit,
               static_cast<float>(g.height) / unit);
        layout_.quads.push_back({r, g.uv, g.page});
      }
      // The pen position itself is not rounded, so the rounding of glyph corners does not add up
      // along the line.
      x += advance(i);
    }
    // The stop after the last character; every other stop is the start of the next line.
    if (line.end == chars.size()) layout_.caret[chars.size()] = Vector2(x / unit, baseline / unit);
  }
  layout_.ascender = metrics.ascender / unit;
  layout_.descender = metrics.descender / unit;
  layout_.lineHeight = lineHeight / unit;
  layout_.lines = shown;
  // Lines cut off by truncation do not count towards the size.
  layout_.size = Vector2(widest / unit, static_cast<float>(shown) * lineHeight / unit);
}

void Text::PopulateMesh(UiGeometry& out, const Rect& rect, float scale) {
  // Comes before the font check, so the caret stops exist even when nothing can be drawn.
  BuildLayout(rect, scale);
  const std::shared_ptr<Font>& font = GetFont();
  if (!font) return;
  // Sorts pointers, leaving the quads in the layout in text order.
  std::vector<const Layout::Quad*> sorted;
  sorted.reserve(layout_.quads.size());
  for (const auto& q : layout_.quads) sorted.push_back(&q);
  // One batch per atlas page.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Layout::Quad* a, const Layout::Quad* b) { return a->page < b->page; });
  for (const Layout::Quad* q : sorted) {
    UseTexture(out, font->Pages()[static_cast<size_t>(q->page)].get());
    AddQuad(out, q->rect, q->uv);
  }
}

}  // namespace vk::engine
