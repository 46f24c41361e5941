/*
 * Loads font files through FreeType and turns characters into bitmaps packed in shared texture
 * pages, along with the metrics and kerning that text layout needs. A glyph request goes through a
 * cache keyed by size and character, and a miss renders the glyph and copies its coverage into the
 * last page. Glyphs, metrics and kerning share one FreeType face that holds a single current size,
 * so the size is set before each reading. The default faces live in file-level state that a
 * Defaults object fills and empties.
 */
#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>

#include "engine/core/log.h"
#include "engine/platform/file_system.h"

namespace vk::engine {

struct Font::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<uint8_t> bytes;  // FreeType reads from them for the face's whole life

  // The face goes before the library that made it, and bytes is freed only after this body. Null
  // checks let a half-finished Load clean up when it throws.
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path) {
  auto face = std::make_unique<Face>();
  try {
    face->bytes = FileSystem::ReadBytes(path);
  } catch (const FileError& e) {
    throw FontError(std::string("cannot read font: ") + e.what());
  }
  if (FT_Init_FreeType(&face->library) != 0) throw FontError("FreeType cannot start");
  if (FT_New_Memory_Face(face->library, face->bytes.data(), static_cast<FT_Long>(face->bytes.size()), 0, &face->face) !=
      0) {
    throw FontError("font " + path.string() + " is damaged or not a font");
  }
  if ((face->face->face_flags & FT_FACE_FLAG_SCALABLE) == 0) {
    throw FontError("font " + path.string() + " has no outlines to scale");
  }
  return std::shared_ptr<Font>(new Font(std::move(face), path.filename().string()));
}

namespace {

// One face of the defaults: loaded, or the reason it is not.
struct DefaultFace {
  std::shared_ptr<Font> font;
  // Stays empty until a load fails, which is how Get tells "never loaded" from "could not be
  // read".
  std::string error;

  void Load(const std::filesystem::path& file) {
    try {
      font = Font::Load(file);
    } catch (const FontError& e) {
      error = e.what();
      Log::Error("texts without a font of their own draw nothing: ", error);
    }
  }
  std::shared_ptr<Font> Get() const {
    if (font) return font;
    throw FontError(error.empty() ? Font::kNotLoaded : error);
  }
};

bool defaultsLive = false;
DefaultFace regularFace;
DefaultFace boldFace;

}  // namespace

Font::Defaults::Defaults(const std::filesystem::path& packedFolder) {
  // Thrown before the flag is touched, so the Defaults already alive keeps its fonts.
  if (defaultsLive) throw std::logic_error("Font::Defaults: the default fonts are already loaded");
  defaultsLive = true;
  regularFace.Load(packedFolder / kDefaultFile);
  boldFace.Load(packedFolder / kBoldFile);
}

Font::Defaults::~Defaults() {
  // Drops only this reference; a font someone still holds lives on.
  regularFace = {};
  boldFace = {};
  defaultsLive = false;
}

std::shared_ptr<Font> Font::Default() { return regularFace.Get(); }

std::shared_ptr<Font> Font::Bold() { return boldFace.Get(); }

Font::Font(std::unique_ptr<Face> face, std::string name) : face_(std::move(face)), name_(std::move(name)) {}

Font::~Font() = default;

void Font::UseSize(int pixelSize) {
  // currentSize_ starts at 0 and callers clamp to at least 1, so the first call always reaches
  // FreeType.
  if (pixelSize == currentSize_) return;
  FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(pixelSize));
  currentSize_ = pixelSize;
}

Font::Metrics Font::GetMetrics(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  UseSize(pixelSize);
  const FT_Size_Metrics& m = face_->face->size->metrics;
  // FreeType counts in 1/64 pixel and gives the descender as negative: 960 becomes 15 and -256
  // becomes 4.
  return {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(-m.descender) / 64.0f,
          static_cast<float>(m.height) / 64.0f};
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) {
  if (!FT_HAS_KERNING(face_->face)) return 0.0f;
  pixelSize = std::clamp(pixelSize, 1, 512);
  UseSize(pixelSize);
  FT_Vector k{};
  FT_Get_Kerning(face_->face, FT_Get_Char_Index(face_->face, left), FT_Get_Char_Index(face_->face, right),
                 FT_KERNING_DEFAULT, &k);
  return static_cast<float>(k.x) / 64.0f;
}

const Font::Glyph& Font::GetGlyph(char32_t codePoint, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  // Size in the high half, character in the low: 'A' at 16 pixels is 0x1000000041.
  uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | codePoint;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  // References into an unordered_map survive later insertions, so a returned glyph stays valid
  // while others are added.
  return glyphs_.emplace(key, Rasterise(codePoint, pixelSize)).first->second;
}

Font::Glyph Font::Rasterise(char32_t codePoint, int pixelSize) {
  UseSize(pixelSize);
  FT_UInt index = FT_Get_Char_Index(face_->face, codePoint);
  Glyph g;
  // Glyph 0 is the font's replacement glyph. If that fails too, the empty glyph is cached and not
  // tried again.
  if (FT_Load_Glyph(face_->face, index, FT_LOAD_RENDER) != 0 && FT_Load_Glyph(face_->face, 0, FT_LOAD_RENDER) != 0) {
    return g;
  }
  FT_GlyphSlot slot = face_->face->glyph;
  g.advance = static_cast<float>(slot->advance.x) / 64.0f;
  g.left = static_cast<float>(slot->bitmap_left);
  g.top = static_cast<float>(slot->bitmap_top);
  g.width = static_cast<int>(slot->bitmap.width);
  g.height = static_cast<int>(slot->bitmap.rows);
  // A space has no bitmap but keeps its advance and takes no room on a page.
  if (g.width == 0 || g.height == 0) return g;
  if (g.width + 2 > kPageSize || g.height + 2 > kPageSize) {
    g.width = g.height = 0;  // larger than a page: drawn as a gap
    return g;
  }
  // Shelf packing with a pixel of space around each glyph so filtering never bleeds between them.
  if (pages_.empty() || penX_ + g.width + 1 > kPageSize) {
    penX_ = 1;
    penY_ += rowHeight_;
    rowHeight_ = 0;
  }
  if (pages_.empty() || penY_ + g.height + 1 > kPageSize) {
    auto page = std::make_shared<Texture>(kPageSize, kPageSize, Color(1, 1, 1, 0));
    page->SetName(name_ + " atlas " + std::to_string(pages_.size()));
    pages_.push_back(std::move(page));
    penX_ = 1;
    penY_ = 1;
    rowHeight_ = 0;
  }
  Texture& page = *pages_.back();
  auto& pixels = page.MutablePixels();
  for (int row = 0; row < g.height; ++row) {
    const unsigned char* src = slot->bitmap.buffer + static_cast<ptrdiff_t>(row) * slot->bitmap.pitch;
    // FreeType rows run top first; the page's rows run bottom first.
    int y = penY_ + g.height - 1 - row;
    for (int col = 0; col < g.width; ++col) {
      size_t at = (static_cast<size_t>(y) * kPageSize + static_cast<size_t>(penX_ + col)) * 4;
      // Only alpha is written; the colour stays white, so filtered edges do not darken.
      pixels[at + 3] = src[col];
    }
  }
  page.Apply();
  float inv = 1.0f / static_cast<float>(kPageSize);
  g.uv = Rect(static_cast<float>(penX_) * inv, static_cast<float>(penY_) * inv, static_cast<float>(g.width) * inv,
              static_cast<float>(g.height) * inv);
  g.page = static_cast<int>(pages_.size()) - 1;
  penX_ += g.width + 1;
  rowHeight_ = std::max(rowHeight_, g.height + 1);
  return g;
}

}  // namespace vk::engine
