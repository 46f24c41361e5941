#include "game/race/race_sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/core/vector2.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/ui/ui_sprites.h"

namespace vk::game {
namespace {

using engine::Color;
using engine::Vector2;

constexpr float kPi = 3.14159265f;

float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// A texture of `size` pixels whose colour at a pixel centre (origin at the middle, y up) is colorAt.
std::shared_ptr<engine::Sprite> Draw(int size, const char* name, const std::function<Color(Vector2)>& colorAt) {
  auto texture = std::make_shared<engine::Texture>(size, size);
  texture->SetName(name);
  auto& px = texture->MutablePixels();
  float c = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Color col = colorAt({static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c});
      size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
      px[i] = static_cast<uint8_t>(std::clamp(col.r, 0.0f, 1.0f) * 255.0f + 0.5f);
      px[i + 1] = static_cast<uint8_t>(std::clamp(col.g, 0.0f, 1.0f) * 255.0f + 0.5f);
      px[i + 2] = static_cast<uint8_t>(std::clamp(col.b, 0.0f, 1.0f) * 255.0f + 0.5f);
      px[i + 3] = static_cast<uint8_t>(std::clamp(col.a, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  }
  texture->Apply();
  return std::make_shared<engine::Sprite>(texture);
}

// Signed distance to a five-pointed star of outer radius r (negative inside).
float Star(Vector2 p, float r) {
  float angle = std::atan2(p.x, p.y);  // 0 at the top
  float sector = 2.0f * kPi / 5.0f;
  float a = std::fmod(angle + 2.0f * kPi + sector * 0.5f, sector) - sector * 0.5f;
  float len = p.Magnitude();
  Vector2 q(std::fabs(std::sin(a)) * len, std::cos(a) * len);
  // The edge from the tip (0, r) to the inner corner at angle sector/2, radius 0.45 r.
  Vector2 tip(0.0f, r);
  Vector2 inner(std::sin(sector * 0.5f) * r * 0.45f, std::cos(sector * 0.5f) * r * 0.45f);
  Vector2 e = inner - tip, w = q - tip;
  float h = std::clamp(Vector2::Dot(w, e) / Vector2::Dot(e, e), 0.0f, 1.0f);
  Vector2 d = w - e * h;
  float side = e.x * w.y - e.y * w.x;  // > 0 outside
  return side > 0.0f ? d.Magnitude() : -d.Magnitude();
}

// How much of a pixel the star of outer radius r covers; far outside its tips there is nothing to work out.
float StarCoverage(Vector2 p, float r) { return p.SqrMagnitude() > (r + 1.0f) * (r + 1.0f) ? 0.0f : Coverage(Star(p, r)); }

Color Over(Color below, Color above) {
  float a = above.a + below.a * (1.0f - above.a);
  if (a <= 0.0f) return Color(0, 0, 0, 0);
  auto mix = [&](float x, float y) { return (y * above.a + x * below.a * (1.0f - above.a)) / a; };
  return Color(mix(below.r, above.r), mix(below.g, above.g), mix(below.b, above.b), a);
}

Color Shade(Color c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }

}  // namespace

Color RaceSprites::MedalColor(int medal) {
  static const std::array<Color, medalCount> colors = {
      Color(0.36f, 0.4f, 0.48f, 1.0f),   // none: a slate place holder
      Color(0.8f, 0.5f, 0.26f, 1.0f),    // bronze
      Color(0.78f, 0.8f, 0.84f, 1.0f),   // silver
      Color(1.0f, 0.8f, 0.26f, 1.0f),    // gold
      Color(0.62f, 0.9f, 0.96f, 1.0f)};  // platinum: pale ice
  return colors[static_cast<size_t>(std::clamp(medal, 0, medalCount - 1))];
}

const char* RaceSprites::MedalName(int medal) {
  static const char* names[medalCount] = {"No medal", "Bronze", "Silver", "Gold", "Platinum"};
  return names[std::clamp(medal, 0, medalCount - 1)];
}

std::shared_ptr<engine::Sprite> RaceSprites::Medal(int medal) {
  static std::array<std::shared_ptr<engine::Sprite>, medalCount> cache;
  size_t k = static_cast<size_t>(std::clamp(medal, 0, medalCount - 1));
  if (cache[k]) return cache[k];
  Color base = MedalColor(static_cast<int>(k));
  bool none = k == 0;
  cache[k] = Draw(256, "Medal", [=](Vector2 p) {
    float r = p.Magnitude();
    Color out(0, 0, 0, 0);
    // A soft shadow under the disc.
    float shadow = Coverage((Vector2(p.x, p.y + 8.0f).Magnitude() - 116.0f) / 10.0f) * 0.35f;
    out = Over(out, Color(0, 0, 0, shadow));
    if (none) {
      // An empty ring: the place where a medal would be.
      float ring = Coverage(std::fabs(r - 100.0f) - 7.0f);
      out = Over(out, Color(base.r, base.g, base.b, ring * 0.9f));
      out = Over(out, Color(base.r, base.g, base.b, StarCoverage(p, 52.0f) * 0.5f));
      return out;
    }
    // Disc with a darker rim, a light from the top left, a raised star.
    float disc = Coverage(r - 112.0f);
    float light = 0.85f + 0.3f * std::clamp((-p.x * 0.4f + p.y * 0.6f) / 112.0f, -1.0f, 1.0f);
    Color face = Shade(base, light);
    out = Over(out, Color(face.r, face.g, face.b, disc));
    float rim = Coverage(std::fabs(r - 100.0f) - 4.0f);
    out = Over(out, Color(Shade(base, 0.62f).r, Shade(base, 0.62f).g, Shade(base, 0.62f).b, rim * disc));
    float star = StarCoverage(p, 64.0f);
    Color starColor = Shade(base, 1.18f);
    out = Over(out, Color(Shade(base, 0.55f).r, Shade(base, 0.55f).g, Shade(base, 0.55f).b,
                          StarCoverage(Vector2(p.x - 3.0f, p.y + 4.0f), 64.0f) * 0.7f));
    out = Over(out, Color(starColor.r, starColor.g, starColor.b, star));
    return out;
  });
  return cache[k];
}

std::shared_ptr<engine::Sprite> RaceSprites::Ring() {
  static std::shared_ptr<engine::Sprite> ring = Draw(256, "Ring", [](Vector2 p) {
    float d = std::fabs(p.Magnitude() - 118.0f) - 5.0f;
    return Color(1, 1, 1, Coverage(d));
  });
  return ring;
}

std::shared_ptr<engine::Sprite> RaceSprites::Marker() {
  static std::shared_ptr<engine::Sprite> marker = Draw(64, "Marker", [](Vector2 p) {
    // An arrow head pointing up: orange with a dark outline. Distance to the triangle by its edges.
    const Vector2 v[3] = {{0.0f, 27.0f}, {20.0f, -22.0f}, {-20.0f, -22.0f}};
    float d = -1e9f;
    for (int i = 0; i < 3; ++i) {
      Vector2 a = v[i], b = v[(i + 1) % 3];
      Vector2 e = b - a;
      Vector2 n(-e.y, e.x);  // outward for this clockwise order
      d = std::max(d, Vector2::Dot(p - a, n) / n.Magnitude());
    }
    Color out = Color(0.05f, 0.05f, 0.08f, Coverage(d - 4.0f));
    return Over(out, Color(1.0f, 0.52f, 0.2f, Coverage(d)));
  });
  return marker;
}

engine::Image& RaceSprites::Backing(engine::GameObject& object, float alpha) {
  engine::Image& image = object.AddComponent<engine::Image>(Color(0.03f, 0.05f, 0.09f, alpha));
  image.SetSprite(UiSprites::Rounded());
  image.SetType(engine::Image::Type::Sliced);
  image.SetRaycastTarget(false);
  return image;
}

}  // namespace vk::game
