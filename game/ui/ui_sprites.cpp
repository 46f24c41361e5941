/*
 * Paints the UI's pictures pixel by pixel on the CPU. For the white shapes, a function gives a
 * signed distance in pixels from the texture centre with y upwards, Coverage turns it into alpha,
 * and Draw stores it. Sliced then adds nine-slice borders for the panel shapes, while icons stay
 * plain and the backdrop computes its own opaque colours. Results sit in function statics, so the
 * first request pays for the drawing and later ones share that same sprite object.
 */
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

// Signed distance to a rounded box centred on the origin: negative inside, zero on the edge.
// Folding by fabs leaves one quadrant, and q is measured from that corner circle's centre. With
// half 38 and radius 36, the point (38, 0) gives q = (36, -2) and 36 + 0 - 36 = 0. The radius must
// not exceed either half size.
float RoundBox(Vector2 p, Vector2 half, float radius) {
  Vector2 q(std::fabs(p.x) - half.x + radius, std::fabs(p.y) - half.y + radius);
  Vector2 outside(std::max(q.x, 0.0f), std::max(q.y, 0.0f));
  return outside.Magnitude() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Projects p onto the line through a and b; clamping h to the ends is what gives strokes round
// caps. The two points must differ, or the division is 0 / 0.
float Segment(Vector2 p, Vector2 a, Vector2 b) {
  Vector2 pa = p - a, ba = b - a;
  float h = std::clamp(Vector2::Dot(pa, ba) / Vector2::Dot(ba, ba), 0.0f, 1.0f);
  return (pa - ba * h).Magnitude();
}

// Spreads an edge over one pixel: distance -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// A white texture whose alpha is alphaAt(pixel centre) in pixels, origin at the centre.
std::shared_ptr<engine::Texture> Draw(int size, const char* name, const std::function<float(Vector2)>& alphaAt) {
  auto texture = std::make_shared<engine::Texture>(size, size);
  texture->SetName(name);
  auto& px = texture->MutablePixels();
  float c = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Sampling at pixel centres keeps shapes symmetric: for size 96, x runs from -47.5 to 47.5.
      float a = std::clamp(alphaAt({static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c}), 0.0f, 1.0f);
      size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
      // Colour stays white even where alpha is 0, so filtering between neighbouring pixels brings
      // in no dark fringe.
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

// A new enumerator needs its own case here: without one, shape stays empty and Draw's first call
// to it throws std::bad_function_call.
std::shared_ptr<engine::Sprite> MakeIcon(UiIcon icon) {
  constexpr int kSize = 96;  // 48 canvas units
  constexpr float w = 7.0f;  // stroke half-width in pixels
  std::function<float(Vector2)> shape;
  auto stroke = [](std::initializer_list<std::array<Vector2, 2>> segments) {
    // The returned shape runs after this call ends, when the initializer_list's array is gone, so
    // it keeps its own copy.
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
        // The dot's lower edge is at 18 - 7 = 11 and the stem's cap ends at 4 + 6 = 10, a gap of
        // one pixel. The min below unites the three parts.
        float dot = (p - Vector2(0, 18)).Magnitude() - 7.0f;
        return Coverage(std::min({ring, stem, dot}));
      };
      break;
    case UiIcon::Play:
      shape = [](Vector2 p) {
        // A triangle pointing right, by its three edge half-planes.
        float a = (p.x + 20.0f) * -1.0f;
        // The normal (0.5, 0.866) has unit length, so this is a distance in pixels. The slanted
        // edges meet where 0.5x = 17, at x = 34, and the max below keeps only what lies inside all
        // three edges.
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
        // The cosine peaks eight times a turn; scaling by 3 before the clamp flattens peaks and
        // valleys into teeth between radius 22 and 38. The second factor below cuts the hole of
        // radius 12.
        float teeth = 30.0f + 8.0f * std::clamp(std::cos(angle * 8.0f) * 3.0f, -1.0f, 1.0f);
        return Coverage(r - teeth) * (1.0f - Coverage(r - 12.0f));
      };
      break;
    case UiIcon::Spinner:
      shape = [](Vector2 p) {
        // Three quarters of a ring whose tail fades, turned by the loading window.
        float ring = Coverage(std::fabs(p.Magnitude() - 36.0f) - 6.0f);
        float angle = std::atan2(p.y, p.x) / 6.2831853f + 0.5f;  // 0..1 round the ring
        // The first quarter stays empty, then alpha climbs to 1: at 0.625 it is 0.375 / 0.75 =
        // 0.5.
        return ring * std::clamp((angle - 0.25f) / 0.75f, 0.0f, 1.0f);
      };
      break;
  }
  auto sprite = std::make_shared<engine::Sprite>(Draw(kSize, "UiIcon", shape));
  sprite->SetPixelsPerUnit(kPixelsPerUnit);
  return sprite;
}

// Smooth noise in 0..1 from a fixed lattice, for ridge lines.
float ValueNoise(float x, uint32_t seed) {
  auto hash = [seed](int32_t i) {
    uint32_t h = static_cast<uint32_t>(i) * 374761393u + seed * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
  };
  // floor, unlike a plain cast, keeps f in 0..1 for negative x too.
  int32_t i = static_cast<int32_t>(std::floor(x));
  float f = x - static_cast<float>(i);
  // This curve is flat at both ends, so neighbouring cells join without a kink.
  float t = f * f * (3.0f - 2.0f * f);
  return hash(i) + (hash(i + 1) - hash(i)) * t;
}

// Adds five octaves, each half as strong as the last, with its own seed. The weights sum to
// 0.96875, so the result stays below 1.
float Ridge(float x, uint32_t seed) {
  float sum = 0.0f, amplitude = 0.5f, frequency = 1.0f;
  for (int octave = 0; octave < 5; ++octave) {
    sum += amplitude * ValueNoise(x * frequency, seed + static_cast<uint32_t>(octave) * 101u);
    amplitude *= 0.5f;
    frequency *= 2.1f;
  }
  return sum;
}

engine::Color Mix(engine::Color a, engine::Color b, float t) { return engine::Color::Lerp(a, b, t); }

}  // namespace

// The first call evaluates noise 20 times (4 layers, 5 octaves) for each of 518,400 pixels, so it
// is best made where a pause does no harm.
std::shared_ptr<engine::Sprite> UiSprites::Backdrop() {
  static std::shared_ptr<engine::Sprite> sprite;
  if (sprite) return sprite;
  constexpr int W = 960, H = 540;
  auto texture = std::make_shared<engine::Texture>(W, H);
  texture->SetName("UiBackdrop");
  auto& px = texture->MutablePixels();
  const engine::Color skyTop{0.035f, 0.051f, 0.11f}, skyMid{0.14f, 0.12f, 0.27f}, horizon{0.94f, 0.47f, 0.26f};
  struct Layer {
    float base, height, scale;
    uint32_t seed;
    engine::Color color;
  };
  // Far ridges are lighter and bluer in the haze; the near one is nearly black.
  const Layer layers[] = {
      {0.42f, 0.22f, 3.0f, 11u, {0.29f, 0.22f, 0.38f}},
      {0.33f, 0.20f, 4.5f, 23u, {0.16f, 0.13f, 0.25f}},
      {0.22f, 0.18f, 6.0f, 37u, {0.075f, 0.07f, 0.14f}},
      {0.10f, 0.14f, 8.0f, 51u, {0.03f, 0.035f, 0.07f}},
  };
  for (int y = 0; y < H; ++y) {
    float v = static_cast<float>(y) / static_cast<float>(H - 1);  // 0 bottom, 1 top
    // Both branches give skyMid at v = 0.55, so the gradient has no seam there.
    engine::Color sky = v > 0.55f ? Mix(skyMid, skyTop, (v - 0.55f) / 0.45f) : Mix(horizon, skyMid, std::pow(v / 0.55f, 0.6f));
    for (int x = 0; x < W; ++x) {
      float u = static_cast<float>(x) / static_cast<float>(W - 1);
      engine::Color c = sky;
      // A faint sun glow low on the right.
      float dx = u - 0.72f, dy = (v - 0.36f) * 0.5625f;
      // The factor 0.5625 on dy is 540 / 960, which keeps the glow round in the wide picture.
      float glow = std::exp(-(dx * dx + dy * dy) * 60.0f);
      c = c + engine::Color(1.0f, 0.62f, 0.35f, 0.0f) * (glow * 0.35f);
      // Sparse stars high up.
      uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
      h = (h ^ (h >> 13)) * 1274126177u;
      // Ten zero bits pick about one pixel in 1024; stars fade in from v = 0.6 to a strength of
      // 0.64 at the top.
      if (v > 0.6f && (h & 1023u) == 0u) c = Mix(c, engine::Color(0.9f, 0.92f, 1.0f), (v - 0.6f) * 1.6f);
      // Layers are painted from far to near, each over the last, so their order in the array
      // matters.
      for (const Layer& layer : layers) {
        float top = layer.base + layer.height * Ridge(u * layer.scale, layer.seed);
        float edge = std::clamp((top - v) * static_cast<float>(H) + 0.5f, 0.0f, 1.0f);
        if (edge > 0.0f) {
          // Haze: each ridge lightens toward its crest.
          float haze = std::clamp((v - (top - 0.25f)) / 0.25f, 0.0f, 1.0f) * 0.25f;
          // At the crest haze is 0.25, so the horizon colour makes up 0.25 * 0.35, about 9%, of
          // the ridge.
          c = Mix(c, Mix(layer.color, Mix(layer.color, horizon, 0.35f), haze), edge);
        }
      }
      size_t i = (static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4;
      px[i] = engine::Color::ToByte(c.r);
      px[i + 1] = engine::Color::ToByte(c.g);
      px[i + 2] = engine::Color::ToByte(c.b);
      px[i + 3] = 255;
    }
  }
  texture->Apply();
  sprite = std::make_shared<engine::Sprite>(texture);
  return sprite;
}

// The radius is 18 * 2 = 36 pixels, the texture 76 wide and each border 37, which leaves a 2 pixel
// middle to stretch.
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
                           // The box is inset by one pixel so the soft outer edge fits in the
                           // texture. Subtracting the shape shrunk by 8 pixels leaves a band 4
                           // canvas units thick.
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
    // With radius 36 and spread 56 the texture is 188 wide and half is 94 - 56 = 38, the same box
    // as Rounded, with a 56 pixel margin for the blur.
    float half = static_cast<float>(size) * 0.5f - spread;
    sprite = Sliced(Draw(size, "UiShadow",
                         [&](Vector2 p) {
                           float d = RoundBox(p, {half, half}, r);
                           // Full strength up to 19.6 pixels inside the edge, nothing from 36.4
                           // outside, so the blur ends before the 56 pixel margin does.
                           float t = std::clamp(1.0f - (d + spread * 0.35f) / spread, 0.0f, 1.0f);
                           return t * t * (3.0f - 2.0f * t);
                         }),
                    r + spread + 1.0f);
  }
  return sprite;
}

// The array is sized by Spinner, which must stay the last enumerator. The slot for None stays
// null, and MakeIcon returns at once for it.
std::shared_ptr<engine::Sprite> UiSprites::Icon(UiIcon icon) {
  static std::array<std::shared_ptr<engine::Sprite>, static_cast<size_t>(UiIcon::Spinner) + 1> icons;
  auto& slot = icons[static_cast<size_t>(icon)];
  if (!slot) slot = MakeIcon(icon);
  return slot;
}

}  // namespace vk::game
