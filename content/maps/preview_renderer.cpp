/*
 * Draws preview pictures of a map in software and writes them as PNG files. WritePreviews picks a
 * Shot for each picture, from the road or from above, and Render paints it in a fixed order: sky,
 * backdrop, map pieces, then the road ribbon in the view from above. Points are moved into camera
 * space, coloured at the triangle's corners, clipped against the near plane and filled by Canvas,
 * which owns the colour and depth buffers for one picture. The order matters because the sky and
 * backdrop leave no depth, so whatever is drawn later covers them.
 */
#include "content/maps/preview_renderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "engine/core/quaternion.h"

namespace vk::content {

using engine::Color;
using engine::Vector3;

namespace {

// right, up and forward must be unit length and at right angles, since Render gets camera
// coordinates from plain dot products with them. A length of 1 at depth 1 covers `focal` pixels.
struct View {
  Vector3 eye, right, up, forward;
  float focal;  // pixels
};

struct ClipVertex {
  Vector3 c;  // camera space: x right, y up, z forward
  Color color;
};

// One picture: three colour bytes per pixel, rows from the top, and one camera depth per pixel
// that starts far beyond anything drawn. `focal` has to be set before the first triangle.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), color_(static_cast<size_t>(w * h * 3)), depth_(static_cast<size_t>(w * h), 1e30f) {}

  void Sky(const View& v, const game::LandInfo& land) {
    for (int y = 0; y < h_; ++y) {
      // One direction per row, taken at the picture's middle column, so the sky has no change from
      // left to right.
      Vector3 dir = (v.forward * v.focal + v.up * (static_cast<float>(h_) * 0.5f - static_cast<float>(y))).Normalized();
      // The gradient is used up at a direction height of one third. For dir.y = 0.1, t is 0.3 and
      // the power lifts the share of the top colour to about 0.43, so the horizon band stays
      // narrow.
      float t = std::clamp(dir.y * 3.0f, -1.0f, 1.0f);
      Color c = land.night ? Color(0, 0, 0, 1)
                : t >= 0 ? Lerp(land.sky.horizon, land.sky.top, std::pow(t, 0.7f))
                         : Lerp(land.sky.horizon, land.sky.ground, -t);
      for (int x = 0; x < w_; ++x) Put(x, y, c);
    }
  }

  void Triangle(const ClipVertex (&in)[3], bool depthWrite) {
    // Clip against the near plane, then fan.
    const float nearZ = 0.3f;
    // Cutting a triangle with one plane leaves at most four corners. When it lies wholly behind
    // the plane n stays 0 and the fan draws nothing.
    ClipVertex poly[4];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
      const ClipVertex& a = in[i];
      const ClipVertex& b = in[(i + 1) % 3];
      bool ina = a.c.z >= nearZ, inb = b.c.z >= nearZ;
      if (ina) poly[n++] = a;
      if (ina != inb) {
        // The ends lie on different sides of the plane, so the divisor is not zero. Depths 0.1 and
        // 0.5 give t = 0.5, and the colour is cut at the same place as the position.
        float t = (nearZ - a.c.z) / (b.c.z - a.c.z);
        poly[n++] = {a.c + (b.c - a.c) * t, Lerp(a.color, b.color, t)};
      }
    }
    for (int i = 1; i + 1 < n; ++i) Raster(poly[0], poly[i], poly[i + 1], depthWrite);
  }

  // Needs a positive depth, which the near clip guarantees. Screen y grows downward, hence the
  // minus. With a width of 480 and focal 200, x = 1 at depth 2 lands at 240 + 100 = 340.
  void Project(const ClipVertex& v, float& sx, float& sy) const {
    sx = static_cast<float>(w_) * 0.5f + v.c.x / v.c.z * focal;
    sy = static_cast<float>(h_) * 0.5f - v.c.y / v.c.z * focal;
  }

  float focal = 1.0f;
  std::vector<unsigned char>& Pixels() { return color_; }

  static Color Lerp(Color a, Color b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f);
  }

 private:
  // Does no bounds check: Sky loops inside the picture and Raster clamps its box to it.
  void Put(int x, int y, Color c) {
    size_t i = static_cast<size_t>((y * w_ + x) * 3);
    color_[i] = static_cast<unsigned char>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
    color_[i + 1] = static_cast<unsigned char>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
    color_[i + 2] = static_cast<unsigned char>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
  }

  void Raster(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, bool depthWrite) {
    float ax, ay, bx, by, cx, cy;
    Project(a, ax, ay);
    Project(b, bx, by);
    Project(c, cx, cy);
    // Twice the signed area on screen. Dividing the weights by it makes them positive inside the
    // triangle for either winding, so both sides of a face are drawn. Near-zero areas are dropped
    // before that division.
    float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (std::fabs(area) < 1e-6f) return;
    int x0 = std::max(0, static_cast<int>(std::floor(std::min({ax, bx, cx}))));
    int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(std::max({ax, bx, cx}))));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min({ay, by, cy}))));
    int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(std::max({ay, by, cy}))));
    float iza = 1.0f / a.c.z, izb = 1.0f / b.c.z, izc = 1.0f / c.c.z;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        float w0 = ((bx - px) * (cy - py) - (by - py) * (cx - px)) / area;
        float w1 = ((cx - px) * (ay - py) - (cy - py) * (ax - px)) / area;
        float w2 = 1.0f - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        // Depth is not linear across the screen but 1 / depth is. Halfway between corners at
        // depths 1 and 4, iz is 0.625 and the depth is 1.6, not 2.5.
        float iz = w0 * iza + w1 * izb + w2 * izc;
        float z = 1.0f / iz;
        size_t k = static_cast<size_t>(y * w_ + x);
        // The test applies even when `depthWrite` is off; such triangles can be hidden but hide
        // nothing themselves. At equal depth the earlier one stays.
        if (z >= depth_[k]) continue;
        if (depthWrite) depth_[k] = z;
        // Colour weights corrected for perspective: in the same example the near corner counts 0.5
        // / 0.625 = 0.8 and the far one 0.2.
        float pa = w0 * iza / iz, pb = w1 * izb / iz, pc = w2 * izc / iz;
        Color col(a.color.r * pa + b.color.r * pb + c.color.r * pc, a.color.g * pa + b.color.g * pb + c.color.g * pc,
                  a.color.b * pa + b.color.b * pb + c.color.b * pc, 1.0f);
        Put(x, y, col);
      }
    }
  }

  int w_, h_;
  std::vector<unsigned char> color_;
  std::vector<float> depth_;
};

// How a picture is taken: from the road (the race camera's place) or high over the whole route.
struct Shot {
  View view;
  float fogStart = 0, fogEnd = 0;  // fog by depth, to the land's fog colour (black by night)
  float maxDepth = 0;              // nothing further is drawn
  bool headlights = false;
  bool overview = false;  // the whole route from above: coarse terrain, no small scenery, the road picked out
};

Color Light(const MapRecipe& r, const Shot& shot, Vector3 normal, Color albedo, int slot, Vector3 sunDir, float depth,
            Vector3 camPos, Vector3 camForward, Vector3 world) {
  // Sun and sky light come first, then headlights, then the extra for shining slots, and fog last,
  // so that distance dims the lamps and markings too. `normal` should be unit length; a zero one
  // receives no sunlight.
  const game::LandInfo& land = r.land.info;
  Color ambient = land.sky.ambient * (land.night ? 0.5f : 1.0f);
  float diffuse = std::max(0.0f, Vector3::Dot(normal, sunDir));
  Color lit(albedo.r * (ambient.r + land.sky.sun.r * diffuse), albedo.g * (ambient.g + land.sky.sun.g * diffuse),
            albedo.b * (ambient.b + land.sky.sun.b * diffuse), 1);
  if (shot.headlights) {
    // Headlights: a spot from the viewer along the view.
    Vector3 to = world - camPos;
    float d = to.Magnitude();
    float cone = Vector3::Dot(to / std::max(d, 1e-3f), camForward);
    // Full brightness within about 20 degrees of the view direction (cosine 0.94), fading to none
    // at about 35 (0.82), and falling in a straight line to zero at 45 metres.
    float spot = std::clamp((cone - 0.82f) / 0.12f, 0.0f, 1.0f) * std::clamp(1.0f - d / 45.0f, 0.0f, 1.0f);
    // The floor of 0.2 keeps surfaces seen at a flat angle, such as the road ahead, from going
    // black in the beam.
    float facing = std::max(0.2f, Vector3::Dot(normal, -to / std::max(d, 1e-3f)));
    float beam = 2.2f * spot * facing;
    lit = Color(lit.r + albedo.r * beam, lit.g + albedo.g * beam * 0.97f, lit.b + albedo.b * beam * 0.9f, 1);
  }
  // Added regardless of the light that falls on them, so these slots still show where neither sun
  // nor beam reaches.
  if (slot == Reflector || slot == Glow) lit = Color(lit.r + albedo.r * 0.8f, lit.g + albedo.g * 0.8f, lit.b + albedo.b * 0.8f, 1);
  if (slot == Marking && land.night) lit = Color(lit.r + 0.2f, lit.g + 0.2f, lit.b + 0.18f, 1);
  const float start = shot.fogStart, end = shot.fogEnd;
  Color fog = land.night ? Color(0, 0, 0, 1) : land.fog.color;
  // 1 up to the fog's start and 0 from its end: with fog from 0 to 40, a point at depth 10 keeps
  // 0.75 of its own colour. The two distances must differ.
  float f = std::clamp((end - depth) / (end - start), 0.0f, 1.0f);
  return Canvas::Lerp(fog, lit, f);
}

// Chooses pieces by name, taking a single level of terrain or scenery so that copies of the same
// ground are not drawn over each other. Names with none of these prefixes are drawn. The matched
// prefixes are longer than three letters, so cutting off the last three is valid.
bool Wanted(const std::string& name, bool overview) {
  if (name.rfind("Collider_", 0) == 0) return false;
  if (overview) {
    // From high up the coarsest ground is as good, and plants and posts are smaller than a pixel.
    if (name.rfind("Terrain_", 0) == 0) return name.substr(name.size() - 3) == "_L2";
    return name.rfind("Scenery_", 0) != 0 && name.rfind("Posts_", 0) != 0;
  }
  // The finest level near the start would do, but the middle one keeps the picture cheap to draw.
  if (name.rfind("Terrain_", 0) == 0) return name.size() > 3 && name.substr(name.size() - 3) == "_L1";
  if (name.rfind("Scenery_", 0) == 0) return name.substr(name.size() - 3) == "_L0";
  return true;
}

View LookAlong(Vector3 eye, Vector3 forward, float fov) {
  View v;
  v.eye = eye;
  v.forward = forward.Normalized();
  // `forward` must not be zero or vertical, because its cross product with up would vanish and
  // leave no right vector.
  v.right = Vector3::Cross(Vector3::Up(), v.forward).Normalized();
  v.up = Vector3::Cross(v.forward, v.right);
  // `fov` is the vertical angle in radians. For 60 degrees and a height of 270 the focal length is
  // 135 / 0.577, about 234 pixels.
  v.focal = static_cast<float>(PreviewRenderer::height) * 0.5f / std::tan(fov * 0.5f);
  return v;
}

constexpr float kFov = 60.0f * 3.14159265f / 180.0f;

// Behind the car at the start of a section, looking down the road.
Shot FromRoad(const MapRecipe& r, const RoadDesign& road, size_t startSample) {
  const RoadSample& s = road.samples[startSample];
  // Aims at the road 12 samples on, so the view turns with a bend; near the road's end the last
  // sample stands in.
  const RoadSample& ahead = road.samples[std::min(startSample + 12, road.samples.size() - 1)];
  const Vector3 eye = s.position - s.forward * 6.5f + Vector3(0, 2.3f, 0);
  Shot shot;
  shot.view = LookAlong(eye, ahead.position + Vector3(0, 0.3f, 0) - eye, kFov);
  const game::LandInfo& land = r.land.info;
  shot.fogStart = land.night ? 0.0f : static_cast<float>(land.fog.distance[0]);
  shot.fogEnd = land.night ? 40.0f : static_cast<float>(land.fog.distance[1]);
  // The cut lies a little beyond the fog's end, where surfaces already have the plain fog colour,
  // so triangles left out cause no visible edge.
  shot.maxDepth = land.night ? 42.0f : shot.fogEnd + 20.0f;
  shot.headlights = land.night;
  return shot;
}

// High over the whole route, across its longest extent, from the side where the ground lies lower:
// looking up at the mountain the road winds down.
Shot Overview(const RoadDesign& road, const TerrainField& field) {
  Vector3 centre;
  for (const auto& s : road.samples) centre = centre + s.position;
  centre = centre / static_cast<float>(road.samples.size());
  // Sums of the spread about the centre in plan, from which the route's longest direction follows.
  float xx = 0, xz = 0, zz = 0;
  for (const auto& s : road.samples) {
    float dx = s.position.x - centre.x, dz = s.position.z - centre.z;
    xx += dx * dx;
    xz += dx * dz;
    zz += dz * dz;
  }
  // The main axis of that spread. A road running along Z has xx near 0 and a large zz, so atan2
  // gives 180 degrees, the angle is 90 and `along` points down Z.
  const float angle = 0.5f * std::atan2(2 * xz, xx - zz);
  const Vector3 along(std::cos(angle), 0, std::sin(angle));
  Vector3 across(-along.z, 0, along.x);
  float halfWidth = 0, halfDepth = 0;
  for (const auto& s : road.samples) {
    Vector3 d = s.position - centre;
    halfWidth = std::max(halfWidth, std::fabs(Vector3::Dot(d, along)));
    halfDepth = std::max(halfDepth, std::fabs(Vector3::Dot(d, across)));
  }
  // `across` could point to either side of the route; the ground 400 metres out each way decides,
  // and the lower side gets the camera.
  if (field.Ground(centre.x + across.x * 400, centre.z + across.z * 400) >
      field.Ground(centre.x - across.x * 400, centre.z - across.z * 400)) {
    across = -across;
  }
  // Far enough for the route's width to fill the picture's (about 92 degrees across at 16:9).
  const float distance = std::max(450.0f, (halfWidth + 40.0f) * 0.95f + 0.5f * halfDepth);
  // Three quarters of the distance makes the camera look down at about 37 degrees.
  const float height = distance * 0.75f;
  const Vector3 eye = centre + across * distance + Vector3(0, height, 0);
  Shot shot;
  shot.view = LookAlong(eye, centre - eye, kFov);
  // The route's centre lies 1.25 distances from the eye, so it keeps (3.2 - 1.25) / 2.3, about
  // 0.85, of its colour, and only ground far beyond it fades out.
  shot.fogStart = distance * 0.9f;
  shot.fogEnd = distance * 3.2f;
  shot.maxDepth = shot.fogEnd;
  shot.overview = true;
  return shot;
}

void Render(const std::filesystem::path& file, const MapRecipe& r, const RoadDesign& road, const MapContent& content,
            const Shot& shot, uint8_t mask) {
  // `mask` has one bit per section, and a piece is drawn when it shares a bit with it. The folder
  // for `file` must already exist.
  const View& v = shot.view;
  Canvas canvas(PreviewRenderer::width, PreviewRenderer::height);
  canvas.focal = v.focal;
  canvas.Sky(v, r.land.info);
  engine::Quaternion sunRotation = engine::Quaternion::Euler(r.land.info.sky.sunEuler);
  // Points from the ground toward the sun, against the direction its light travels, as the dot
  // product in Light expects.
  Vector3 sunDir = -(sunRotation * Vector3::Forward());
  const float maxDepth = shot.maxDepth;
  auto toCamera = [&](Vector3 p) {
    Vector3 d = p - v.eye;
    return Vector3(Vector3::Dot(d, v.right), Vector3::Dot(d, v.up), Vector3::Dot(d, v.forward));
  };
  // The backdrop first, without depth, at a fixed distance inside the fog.
  if (!r.land.info.night) {
    // The backdrop's points are scaled about the eye, so it looks equally far from any camera
    // place. With fog from 100 to 300 it sits at 150. Its depth is not written, so terrain beyond
    // 150 still covers it.
    const float radius = shot.fogStart + 0.25f * (shot.fogEnd - shot.fogStart);
    const MeshBuffer& b = content.backdrop;
    for (const auto& list : b.indices) {
      for (size_t i = 0; i + 2 < list.size(); i += 3) {
        ClipVertex cv[3];
        for (int k = 0; k < 3; ++k) {
          uint32_t id = list[i + static_cast<size_t>(k)];
          Vector3 p = v.eye + b.positions[id] * radius;
          cv[k] = {toCamera(p), Canvas::Lerp(r.land.info.fog.color, b.colors[id], 0.75f)};
        }
        canvas.Triangle(cv, false);
      }
    }
  }
  for (const MapPiece& piece : content.pieces) {
    if ((piece.sections & mask) == 0 || !Wanted(piece.name, shot.overview)) continue;
    const MeshBuffer& m = piece.mesh;
    for (size_t slot = 0; slot < m.indices.size(); ++slot) {
      const auto& list = m.indices[slot];
      for (size_t i = 0; i + 2 < list.size(); i += 3) {
        ClipVertex cv[3];
        bool near = false, inFront = false;
        for (int k = 0; k < 3; ++k) {
          uint32_t id = list[i + static_cast<size_t>(k)];
          Vector3 c = toCamera(m.positions[id]);
          near = near || c.z < maxDepth;
          inFront = inFront || c.z > 0.3f;
          cv[k].c = c;
        }
        // Skips a triangle wholly beyond maxDepth or wholly behind the near plane before the
        // costlier lighting. One corner inside is enough to keep it, and Canvas clips the rest.
        if (!near || !inFront) continue;
        for (int k = 0; k < 3; ++k) {
          uint32_t id = list[i + static_cast<size_t>(k)];
          // Light is worked out at the corners and blended between them. The mesh therefore needs
          // as many normals and colours as positions.
          cv[k].color = Light(r, shot, m.normals[id], m.colors[id], static_cast<int>(slot), sunDir, cv[k].c.z, v.eye, v.forward,
                              m.positions[id]);
        }
        canvas.Triangle(cv, true);
      }
    }
  }
  if (shot.overview) {
    // The road as a bright ribbon a few pixels wide, hidden where a ridge stands in front of it.
    const Color ribbon = r.land.info.night ? Color(0.95f, 0.78f, 0.45f, 1) : Canvas::Lerp(r.land.line, Color(1, 1, 1, 1), 0.3f);
    // Half a width of 1.6 pixels at the distance of the road's middle: 1000 metres away with focal
    // 234 that is about 6.8 metres. It never gets narrower than 4.
    const float half = std::max(4.0f, 1.6f * Vector3::Distance(v.eye, road.samples[road.samples.size() / 2].position) /
                                          v.focal);
    for (size_t i = 0; i + 2 < road.samples.size(); i += 2) {
      const RoadSample& a = road.samples[i];
      const RoadSample& b = road.samples[i + 2];
      // Camber tilts the right vector, so its height is dropped and the ribbon lies level from
      // side to side.
      Vector3 ra = Vector3(a.right.x, 0, a.right.z).Normalized() * half, rb = Vector3(b.right.x, 0, b.right.z).Normalized() * half;
      // Raised above the road so that the road's own depth does not hide the ribbon.
      Vector3 lift(0, 1.5f, 0);
      Vector3 q[4] = {a.position - ra + lift, a.position + ra + lift, b.position + rb + lift, b.position - rb + lift};
      for (int t = 0; t < 2; ++t) {
        ClipVertex cv[3];
        const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int k = 0; k < 3; ++k) {
          Vector3 c = toCamera(q[corners[t][k]]);
          float f = std::clamp((shot.fogEnd - c.z) / (shot.fogEnd - shot.fogStart), 0.0f, 1.0f);
          // At least 0.35 of the ribbon's colour remains in full fog, so the far end of the route
          // can still be followed.
          cv[k] = {c, Canvas::Lerp(r.land.info.night ? Color(0, 0, 0, 1) : r.land.info.fog.color, ribbon, 0.35f + 0.65f * f)};
        }
        canvas.Triangle(cv, false);
      }
    }
  }
  if (!stbi_write_png(file.string().c_str(), PreviewRenderer::width, PreviewRenderer::height, 3, canvas.Pixels().data(),
                      PreviewRenderer::width * 3)) {
    // A picture that fails to write stops the run instead of being passed over; pictures written
    // before it stay on disk.
    throw std::runtime_error("cannot write " + file.string());
  }
}

}  // namespace

void PreviewRenderer::WritePreviews(const std::filesystem::path& folder, const MapRecipe& recipe, const RoadDesign& road,
                                    const TerrainField& field, const MapContent& content) {
  for (size_t s = 0; s < 3; ++s) {
    // Section 1, for example, gives preview_B.png, taken from that section's first sample with
    // mask 2, so pieces belonging only to other sections are left out.
    Render(folder / (std::string("preview_") + "ABC"[s] + ".png"), recipe, road, content,
           FromRoad(recipe, road, road.sections[s][0]), static_cast<uint8_t>(1u << s));
  }
  // Mask 7 sets the bits of the three sections together, which brings in the whole route.
  Render(folder / "preview_F.png", recipe, road, content, Overview(road, field), 7);
}

}  // namespace vk::content
