#include "game/ui/ui_sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/core/vector2.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"

namespace vk::game {
namespace {

using engine::Vector2;

// Sprites are drawn at twice their canvas size, so they stay crisp on screens above 1080 lines.
constexpr float kPixelsPerUnit = 2.0f;

float RoundBox(Vector2 p, Vector2 half, float radius) {
  Vector2 q(std::fabs(p.x) - half.x + radius, std::fabs(p.y) - half.y + radius);
  Vector2 outside(std::max(q.x, 0.0f), std::max(q.y, 0.0f));
  return outside.Magnitude() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(Vector2 p, Vector2 a, Vector2 b) {
  Vector2 pa = p - a, ba = b - a;
  float h = std::clamp(Vector2::Dot(pa, ba) / Vector2::Dot(ba, ba), 0.0f, 1.0f);
  return (pa - ba * h).Magnitude();
}

float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// A white texture whose alpha is alphaAt(pixel centre) in pixels, origin at the centre.
std::shared_ptr<engine::Texture> Draw(int size, const char* name, const std::function<float(Vector2)>& alphaAt) {
  auto texture = std::make_shared<engine::Texture>(size, size);
  texture->SetName(name);
  auto& px = texture->MutablePixels();
  float c = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float a = std::clamp(alphaAt({static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c}), 0.0f, 1.0f);
      size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
      px[i] = px[i + 1] = px[i + 2] = 255;
      px[i + 3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
    }
  }
  texture->Apply();
  return texture;
}

std::shared_ptr<engine::Sprite> Sliced(std::shared_ptr<engine::Texture> texture, float borderPixels) {
  auto sprite = std::make_shared<engine::Sprite>(std::move(texture));
  sprite->SetBorder({borderPixels, borderPixels, borderPixels, borderPixels});
  sprite->SetPixelsPerUnit(kPixelsPerUnit);
  return sprite;
}

std::shared_ptr<engine::Sprite> MakeIcon(UiIcon icon) {
  constexpr int kSize = 96;  // 48 canvas units
  constexpr float w = 7.0f;  // stroke half-width in pixels
  std::function<float(Vector2)> shape;
  auto stroke = [](std::initializer_list<std::array<Vector2, 2>> segments) {
    std::vector<std::array<Vector2, 2>> list(segments);
    return [list](Vector2 p) {
      float d = 1e9f;
      for (const auto& s : list) d = std::min(d, Segment(p, s[0], s[1]));
      return Coverage(d - w);
    };
  };
  switch (icon) {
    case UiIcon::None: return nullptr;
    case UiIcon::ChevronLeft: shape = stroke({{{{10, 26}, {-14, 0}}}, {{{-14, 0}, {10, -26}}}}); break;
    case UiIcon::ChevronRight: shape = stroke({{{{-10, 26}, {14, 0}}}, {{{14, 0}, {-10, -26}}}}); break;
    case UiIcon::ChevronUp: shape = stroke({{{{-26, -10}, {0, 14}}}, {{{0, 14}, {26, -10}}}}); break;
    case UiIcon::ChevronDown: shape = stroke({{{{-26, 10}, {0, -14}}}, {{{0, -14}, {26, 10}}}}); break;
    case UiIcon::Close: shape = stroke({{{{-24, -24}, {24, 24}}}, {{{-24, 24}, {24, -24}}}}); break;
    case UiIcon::Check: shape = stroke({{{{-28, 2}, {-8, -20}}}, {{{-8, -20}, {28, 22}}}}); break;
    case UiIcon::Info:
      shape = [](Vector2 p) {
        float ring = std::fabs(p.Magnitude() - 38.0f) - 5.0f;
        float stem = Segment(p, {0, -22}, {0, 4}) - 6.0f;
        float dot = (p - Vector2(0, 18)).Magnitude() - 7.0f;
        return Coverage(std::min({ring, stem, dot}));
      };
      break;
    case UiIcon::Play:
      shape = [](Vector2 p) {
        // A triangle pointing right, by its three edge half-planes.
        float a = (p.x + 20.0f) * -1.0f;
        float b = (p.x * 0.5f + p.y * 0.866f) - 17.0f;
        float c = (p.x * 0.5f - p.y * 0.866f) - 17.0f;
        return Coverage(std::max({a, b, c}));
      };
      break;
    case UiIcon::Pause: shape = stroke({{{{-13, -26}, {-13, 26}}}, {{{13, -26}, {13, 26}}}}); break;
    case UiIcon::Settings:
      shape = [](Vector2 p) {
        float r = p.Magnitude();
        float angle = std::atan2(p.y, p.x);
        float teeth = 30.0f + 8.0f * std::clamp(std::cos(angle * 8.0f) * 3.0f, -1.0f, 1.0f);
        return Coverage(r - teeth) * (1.0f - Coverage(r - 12.0f));
      };
      break;
    case UiIcon::Spinner:
      shape = [](Vector2 p) {
        // Three quarters of a ring whose tail fades, turned by the loading window.
        float ring = Coverage(std::fabs(p.Magnitude() - 36.0f) - 6.0f);
        float angle = std::atan2(p.y, p.x) / 6.2831853f + 0.5f;  // 0..1 round the ring
        return ring * std::clamp((angle - 0.25f) / 0.75f, 0.0f, 1.0f);
      };
      break;
  }
  auto sprite = std::make_shared<engine::Sprite>(Draw(kSize, "UiIcon", shape));
  sprite->SetPixelsPerUnit(kPixelsPerUnit);
  return sprite;
}

}  // namespace

std::shared_ptr<engine::Sprite> UiSprites::Rounded() {
  static std::shared_ptr<engine::Sprite> sprite;
  if (!sprite) {
    float r = kCornerRadius * kPixelsPerUnit;
    int size = static_cast<int>(r) * 2 + 4;
    float half = static_cast<float>(size) * 0.5f;
    sprite = Sliced(Draw(size, "UiRounded", [&](Vector2 p) { return Coverage(RoundBox(p, {half, half}, r)); }), r + 1.0f);
  }
  return sprite;
}

std::shared_ptr<engine::Sprite> UiSprites::Outline() {
  static std::shared_ptr<engine::Sprite> sprite;
  if (!sprite) {
    float r = kCornerRadius * kPixelsPerUnit;
    int size = static_cast<int>(r) * 2 + 4;
    float half = static_cast<float>(size) * 0.5f;
    constexpr float kThickness = 8.0f;
    sprite = Sliced(Draw(size, "UiOutline",
                         [&](Vector2 p) {
                           float d = RoundBox(p, {half - 1.0f, half - 1.0f}, r);
                           return Coverage(d) - Coverage(d + kThickness);
                         }),
                    r + 1.0f);
  }
  return sprite;
}

std::shared_ptr<engine::Sprite> UiSprites::Shadow() {
  static std::shared_ptr<engine::Sprite> sprite;
  if (!sprite) {
    float r = kCornerRadius * kPixelsPerUnit;
    float spread = kShadowSpread * kPixelsPerUnit;
    int size = static_cast<int>(r + spread) * 2 + 4;
    float half = static_cast<float>(size) * 0.5f - spread;
    sprite = Sliced(Draw(size, "UiShadow",
                         [&](Vector2 p) {
                           float d = RoundBox(p, {half, half}, r);
                           float t = std::clamp(1.0f - (d + spread * 0.35f) / spread, 0.0f, 1.0f);
                           return t * t * (3.0f - 2.0f * t);
                         }),
                    r + spread + 1.0f);
  }
  return sprite;
}

std::shared_ptr<engine::Sprite> UiSprites::Icon(UiIcon icon) {
  static std::array<std::shared_ptr<engine::Sprite>, static_cast<size_t>(UiIcon::Spinner) + 1> icons;
  auto& slot = icons[static_cast<size_t>(icon)];
  if (!slot) slot = MakeIcon(icon);
  return slot;
}

}  // namespace vk::game
