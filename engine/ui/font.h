#pragma once
// A TrueType font rasterised with FreeType into glyph atlas pages (1024 x 1024 textures, white with the
// coverage in alpha). Each glyph is rendered once per pixel size, on first use, and never moves, so laid
// out texts stay valid while the atlas grows. Metrics are in pixels, y up.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace vk::engine {

class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Font {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr const char* kDefaultFile = "fonts/DejaVuSans.ttf";
  static constexpr const char* kBoldFile = "fonts/DejaVuSans-Bold.ttf";

  struct Glyph {
    float advance = 0.0f;  // pen movement to the next glyph
    float left = 0.0f;     // bitmap's left edge from the pen
    float top = 0.0f;      // bitmap's top edge above the baseline
    int width = 0;
    int height = 0;
    Rect uv;               // in the page texture
    int page = 0;
  };
  struct Metrics {
    float ascender = 0.0f;   // above the baseline
    float descender = 0.0f;  // below the baseline (positive)
    float lineHeight = 0.0f; // baseline to baseline
  };

  // Throws FontError when the file cannot be read or is not a font FreeType knows.
  static std::shared_ptr<Font> Load(const std::filesystem::path& path);
  // The bundled faces every text without a font of its own uses, for as long as one of these lives: the
  // composition root holds one, and so does an engine test that draws text. Made from the folder holding
  // fonts/ (the packed folder); a face that cannot be read is logged and its use throws that error. Only
  // one at a time (std::logic_error otherwise).
  class Defaults {
   public:
    explicit Defaults(const std::filesystem::path& packedFolder);
    Defaults(const Defaults&) = delete;
    Defaults& operator=(const Defaults&) = delete;
    ~Defaults();
  };
  static constexpr const char* kNotLoaded = "the default fonts are not loaded: nothing wired them (Font::Defaults)";

  // The regular face; throws FontError with kNotLoaded before any Defaults or after it went, and with the
  // reading error when the file was missing or damaged.
  static std::shared_ptr<Font> Default();
  // Its bold face, for titles and buttons; throws as Default does.
  static std::shared_ptr<Font> Bold();

  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

  const std::string& Name() const { return name_; }
  // Sizes are clamped to 1..512 pixels. Characters the font lacks get its replacement glyph.
  const Glyph& GetGlyph(char32_t codePoint, int pixelSize);
  float Kerning(char32_t left, char32_t right, int pixelSize);
  Metrics GetMetrics(int pixelSize);
  const std::vector<std::shared_ptr<Texture>>& Pages() const { return pages_; }

 private:
  struct Face;
  Font(std::unique_ptr<Face> face, std::string name);
  void UseSize(int pixelSize);
  Glyph Rasterise(char32_t codePoint, int pixelSize);

  std::unique_ptr<Face> face_;
  std::string name_;
  int currentSize_ = 0;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  std::vector<std::shared_ptr<Texture>> pages_;
  int penX_ = 0, penY_ = 0, rowHeight_ = 0;  // shelf packing on the last page
};

}  // namespace vk::engine
