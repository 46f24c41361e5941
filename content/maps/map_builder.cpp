#include "content/maps/map_builder.h"

// Index
//   Colours          the land's palette on ground, road and plants
//   Road             asphalt, verges and markings per chunk of road
//   Barriers, posts  where the road has a drop; marker posts along both edges
//   Terrain          tiles of ground in three levels of detail, with skirts against cracks
//   Scenery          plants, rocks and ground cover per tile, off the road only (shapes in scenery.cpp)
//   Far, water       the far mountains, the sea, the backdrop ring

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "content/maps/random.h"
#include "content/maps/scenery.h"

namespace vk::content {

using engine::Color;
using engine::Vector3;

namespace {

constexpr float kPi = 3.14159265f;

Color Mix(Color a, Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f);
}

Color Shade(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, 1.0f); }

uint8_t SectionsOf(size_t sample, const RoadDesign& road) {
  uint8_t bits = 0;
  for (size_t s = 0; s < 3; ++s) {
    if (sample >= road.sections[s][0] && sample <= road.sections[s][1]) bits |= static_cast<uint8_t>(1u << s);
  }
  return bits;
}

// ---------------------------------------------------------------- Colours

Color GroundColor(const MapRecipe& r, const TerrainField& field, const Noise& noise, float x, float z, float h,
                  float steep, float roadDistance, float edge) {
  const LandLook& l = r.land;
  float patch = 0.5f + 0.5f * noise.Fractal(x / 35.0f, z / 35.0f, 3);
  Color c = Mix(l.grass, l.grass2, patch);
  // Mottled at a few metres, so the ground does not read as one smooth sheet.
  c = Mix(c, Mix(l.grass2, l.shoulder, 0.35f), std::clamp(noise.At(x / 7.0f + 5, z / 7.0f) * 0.8f - 0.1f, 0.0f, 0.45f));
  float rocky = std::clamp((steep - 0.38f) * 2.6f, 0.0f, 1.0f);
  rocky = std::max(rocky, std::clamp(0.5f * noise.At(x / 12.0f + 9, z / 12.0f) - 0.2f, 0.0f, 1.0f) * l.rockDensity);
  Color rock = Shade(l.rock, 0.88f + 0.24f * noise.At(x / 5.0f, z / 5.0f));
  if (l.strata) {
    // Layered rock: bands by height that wander a little, as in a canyon's walls.
    float band = 0.5f + 0.5f * std::sin(h * 0.45f + 2.5f * noise.At(x / 60.0f, z / 60.0f + 7));
    float fine = 0.5f + 0.5f * std::sin(h * 1.9f + noise.At(x / 20.0f + 3, z / 20.0f));
    rock = Mix(Shade(l.rock, 0.85f), l.rock2, band * 0.8f + fine * 0.2f);
  }
  c = Mix(c, rock, rocky);
  float share = (h - field.Bottom()) / std::max(1.0f, field.Top() - field.Bottom());
  float snow = std::clamp((share - l.snowLine) * 6.0f + 0.4f * noise.At(x / 20.0f, z / 20.0f + 4), 0.0f, 1.0f);
  if (l.snowLine <= 0.0f) snow = std::clamp(1.0f - rocky * 0.6f, 0.0f, 1.0f);
  c = Mix(c, l.snow, snow * (1.0f - 0.5f * std::clamp(steep - 0.6f, 0.0f, 1.0f)));
  // Bare ground beside the road where the verge meets the slope.
  float shoulder = 1.0f - std::clamp((roadDistance - edge - TerrainField::verge - 1.0f) / 3.0f, 0.0f, 1.0f);
  c = Mix(c, l.shoulder, shoulder * 0.8f);
  return Shade(c, 0.9f + 0.18f * noise.At(x / 3.0f, z / 3.0f));
}

// ---------------------------------------------------------------- Road

// Sample i of the road, carried on straight beyond either end (the run-off before the first start and
// after the last finish, and the lead into a section from its neighbour).
RoadSample Extended(const RoadDesign& road, long i) {
  const auto& s = road.samples;
  const long n = static_cast<long>(s.size());
  if (i >= 0 && i < n) return s[static_cast<size_t>(i)];
  const RoadSample& end = i < 0 ? s.front() : s.back();
  const RoadSample& inner = i < 0 ? s[1] : s[s.size() - 2];
  float steps = static_cast<float>(i < 0 ? -i : i - (n - 1));
  RoadSample out = end;
  out.position = end.position + (end.position - inner.position) * steps;
  out.distance = end.distance + (end.distance - inner.distance) * steps;
  out.curvature = 0;
  return out;
}

MeshBuffer RoadChunk(const MapRecipe& r, const RoadDesign& full, long firstIndex, long lastIndex, const Noise& noise) {
  RoadDesign road;
  for (long i = firstIndex; i <= lastIndex; ++i) road.samples.push_back(Extended(full, i));
  const size_t first = 0, last = road.samples.size() - 1;
  MeshBuffer m;
  const LandLook& l = r.land;
  const float lift = 0.012f;
  std::vector<std::array<uint32_t, 4>> rows;
  for (size_t i = first; i <= last; ++i) {
    const RoadSample& s = road.samples[i];
    float edge = s.width * 0.5f;
    Vector3 flatRight = Vector3(s.right.x, 0, s.right.z).Normalized();
    Vector3 up = Vector3::Cross(s.forward, s.right).Normalized();
    if (up.y < 0) up = -up;
    Vector3 eL = s.Across(-edge), eR = s.Across(edge);
    Vector3 oL = eL - flatRight * TerrainField::verge + Vector3(0, -TerrainField::vergeDrop, 0);
    Vector3 oR = eR + flatRight * TerrainField::verge + Vector3(0, -TerrainField::vergeDrop, 0);
    float wear = 0.9f + 0.1f * noise.At(s.distance / 14.0f, 3.0f);
    Color asphalt = Shade(l.road, wear);
    Color gravel = Shade(l.shoulder, 0.85f + 0.1f * noise.At(s.distance / 6.0f, 7.0f));
    rows.push_back({m.Vertex(oL, up, gravel), m.Vertex(eL, up, asphalt), m.Vertex(eR, up, asphalt), m.Vertex(oR, up, gravel)});
  }
  // Separate vertices for the asphalt's edges so the verge's colour does not bleed onto it.
  for (size_t k = 0; k + 1 < rows.size(); ++k) {
    const auto& a = rows[k];
    const auto& b = rows[k + 1];
    // Driving along +forward, with right to +X: a-row then b-row; clockwise seen from above.
    m.Quad(Ground, a[0], b[0], b[1], a[1]);
    m.Quad(Asphalt, a[1], b[1], b[2], a[2]);
    m.Quad(Ground, a[2], b[2], b[3], a[3]);
  }
  // Markings: edge lines all along, a dashed centre line (solid in the tight turns).
  auto strip = [&](float lateral, float half, bool dashed) {
    for (size_t i = first; i < last; ++i) {
      const RoadSample& s = road.samples[i];
      const RoadSample& t = road.samples[i + 1];
      if (dashed && std::fmod(s.distance, 9.0f) >= 3.0f && std::fabs(s.curvature) < 1.0f / 45.0f) continue;
      Vector3 up(0, 1, 0);
      Vector3 a0 = s.Across(lateral - half) + up * lift, a1 = s.Across(lateral + half) + up * lift;
      Vector3 b0 = t.Across(lateral - half) + up * lift, b1 = t.Across(lateral + half) + up * lift;
      uint32_t v0 = m.Vertex(a0, up, l.line), v1 = m.Vertex(a1, up, l.line);
      uint32_t w0 = m.Vertex(b0, up, l.line), w1 = m.Vertex(b1, up, l.line);
      m.Quad(Marking, v0, w0, w1, v1);
    }
  };
  const float edgeInset = 0.35f;
  // Lateral positions follow each sample's own width, so draw per sample pair.
  for (size_t i = first; i < last; ++i) {
    const RoadSample& s = road.samples[i];
    (void)s;
  }
  {
    // Edge lines at the local width.
    for (int side = -1; side <= 1; side += 2) {
      for (size_t i = first; i < last; ++i) {
        const RoadSample& s = road.samples[i];
        const RoadSample& t = road.samples[i + 1];
        Vector3 up(0, 1, 0);
        float ls = static_cast<float>(side) * (s.width * 0.5f - edgeInset), lt = static_cast<float>(side) * (t.width * 0.5f - edgeInset);
        Vector3 a0 = s.Across(ls - 0.07f) + up * lift, a1 = s.Across(ls + 0.07f) + up * lift;
        Vector3 b0 = t.Across(lt - 0.07f) + up * lift, b1 = t.Across(lt + 0.07f) + up * lift;
        uint32_t v0 = m.Vertex(a0, up, l.line), v1 = m.Vertex(a1, up, l.line);
        uint32_t w0 = m.Vertex(b0, up, l.line), w1 = m.Vertex(b1, up, l.line);
        m.Quad(Marking, v0, w0, w1, v1);
      }
    }
  }
  strip(0.0f, 0.07f, true);
  return m;
}

// ---------------------------------------------------------------- Barriers, posts

// Which samples get a barrier on a side: where the ground falls away, held for at least 15 m.
std::vector<bool> BarrierRun(const RoadDesign& road, const TerrainField& field, int side) {
  const size_t n = road.samples.size();
  std::vector<bool> on(n, false);
  for (size_t i = 0; i < n; ++i) {
    float drop = field.DropBeside(i, side);
    // The outside of a hairpin always gets one.
    bool outsideHairpin = std::fabs(road.samples[i].curvature) > 1.0f / 16.0f &&
                          (road.samples[i].curvature > 0 ? -1 : 1) == side;
    on[i] = drop > 2.2f || outsideHairpin;
  }
  // Close small gaps and drop short runs.
  const size_t gap = static_cast<size_t>(12.0f / RoadDesign::spacing);
  for (size_t i = 0; i < n;) {
    if (on[i]) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && !on[j]) ++j;
    if (i > 0 && j < n && j - i <= gap) std::fill(on.begin() + static_cast<long>(i), on.begin() + static_cast<long>(j), true);
    i = j;
  }
  const size_t shortest = static_cast<size_t>(15.0f / RoadDesign::spacing);
  for (size_t i = 0; i < n;) {
    if (!on[i]) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && on[j]) ++j;
    if (j - i < shortest) std::fill(on.begin() + static_cast<long>(i), on.begin() + static_cast<long>(j), false);
    i = j;
  }
  // Never at the very ends, where the start and finish stand.
  for (size_t i = 0; i < std::min<size_t>(n, 4); ++i) on[i] = on[n - 1 - i] = false;
  return on;
}

void AddBarrier(MeshBuffer& m, const MapRecipe& r, const RoadDesign& road, size_t first, size_t last,
                const std::vector<bool>& on, int side) {
  const LandLook& l = r.land;
  const float offset = 0.55f;  // beyond the paved edge, on the verge
  for (size_t i = first; i < last; ++i) {
    if (!on[i] || !on[i + 1]) continue;
    const RoadSample& s = road.samples[i];
    const RoadSample& t = road.samples[i + 1];
    float ls = static_cast<float>(side) * (s.width * 0.5f + offset), lt = static_cast<float>(side) * (t.width * 0.5f + offset);
    Vector3 flatS = Vector3(s.right.x, 0, s.right.z).Normalized() * static_cast<float>(side);
    Vector3 flatT = Vector3(t.right.x, 0, t.right.z).Normalized() * static_cast<float>(side);
    Vector3 ps = s.position + Vector3(s.right.x, 0, s.right.z).Normalized() * ls + Vector3(0, s.right.y * ls, 0);
    Vector3 pt = t.position + Vector3(t.right.x, 0, t.right.z).Normalized() * lt + Vector3(0, t.right.y * lt, 0);
    ps.y -= 0.1f;
    pt.y -= 0.1f;
    float bottom = -0.25f, top, thick;
    Color c = l.barrier;
    switch (l.barrierKind) {
      case LandLook::Barrier::Rail: top = 0.78f; thick = 0.06f; break;
      case LandLook::Barrier::Wall: top = 0.72f; thick = 0.45f; break;
      case LandLook::Barrier::SnowBank: default: top = 0.95f; thick = 1.1f; break;
    }
    const float band = l.barrierKind == LandLook::Barrier::Rail ? 0.45f : bottom;  // the rail's lower edge
    Vector3 inS = ps, inT = pt, outS = ps + flatS * thick, outT = pt + flatT * thick;
    auto v = [&](Vector3 p, float y, Vector3 n, Color col) { return m.Vertex(p + Vector3(0, y, 0), n, col); };
    Vector3 nIn = -flatS;  // faces the road
    Color face = Shade(c, 0.95f + 0.05f * static_cast<float>(i % 3));
    if (l.barrierKind == LandLook::Barrier::Wall) {
      // Stone courses: alternate shades every metre and a half.
      face = Shade(c, (i / 1) % 2 == 0 ? 0.92f : 1.04f);
    }
    // Inner face (toward the road).
    uint32_t a = v(inS, band, nIn, face), b = v(inS, top, nIn, face), cc = v(inT, top, nIn, face), d = v(inT, band, nIn, face);
    if (side > 0) m.Quad(Ground, a, b, cc, d); else m.Quad(Ground, a, d, cc, b);
    // Top.
    Vector3 up(0, 1, 0);
    uint32_t e = v(inS, top, up, face), f = v(outS, top, up, face), g = v(outT, top, up, face), h = v(inT, top, up, face);
    if (side > 0) m.Quad(Ground, e, f, g, h); else m.Quad(Ground, e, h, g, f);
    // Outer face.
    uint32_t o1 = v(outS, bottom, flatS, Shade(face, 0.8f)), o2 = v(outS, top, flatS, Shade(face, 0.8f));
    uint32_t o3 = v(outT, top, flatS, Shade(face, 0.8f)), o4 = v(outT, bottom, flatS, Shade(face, 0.8f));
    if (side > 0) m.Quad(Ground, o1, o4, o3, o2); else m.Quad(Ground, o1, o2, o3, o4);
    if (l.barrierKind == LandLook::Barrier::Rail) {
      // A post every 3 m and a reflector on every fourth.
      if (static_cast<int>(s.distance / 3.0f) != static_cast<int>(t.distance / 3.0f)) {
        m.Box(Ground, ps + flatS * 0.12f + Vector3(0, 0.3f, 0), {0.07f, 0.55f, 0.07f}, std::atan2(s.forward.x, s.forward.z),
              Shade(c, 0.7f));
        if (static_cast<int>(s.distance / 12.0f) != static_cast<int>(t.distance / 12.0f)) {
          m.Box(Reflector, ps - flatS * 0.01f + Vector3(0, 0.62f, 0), {0.04f, 0.05f, 0.04f}, 0, Color(1, 0.55f, 0.1f));
        }
      }
    } else if (l.barrierKind == LandLook::Barrier::Wall &&
               static_cast<int>(s.distance / 12.0f) != static_cast<int>(t.distance / 12.0f)) {
      // A reflector set into the wall's face every 12 m, for the headlights.
      m.Box(Reflector, ps - flatS * 0.02f + Vector3(0, top - 0.16f, 0), {0.03f, 0.06f, 0.09f}, std::atan2(s.forward.x, s.forward.z),
            Color(1, 0.55f, 0.1f));
    }
  }
}

void AddPosts(MeshBuffer& m, const MapRecipe& r, const RoadDesign& road, size_t first, size_t last,
              const std::vector<bool>& barrierLeft, const std::vector<bool>& barrierRight) {
  const LandLook& l = r.land;
  // Closer together by night, when they are what shows the road ahead.
  const float every = l.info.night ? 16.0f : 25.0f;
  for (size_t i = first; i <= last; ++i) {
    const RoadSample& s = road.samples[i];
    if (i == 0 || static_cast<int>(road.samples[i - 1].distance / every) == static_cast<int>(s.distance / every)) continue;
    Vector3 flat = Vector3(s.right.x, 0, s.right.z).Normalized();
    float yaw = std::atan2(s.forward.x, s.forward.z);
    for (int side = -1; side <= 1; side += 2) {
      const bool barrier = (side < 0 ? barrierLeft : barrierRight)[i];
      const float edgeHeight = s.right.y * static_cast<float>(side) * s.width * 0.5f;
      if (l.barrierKind == LandLook::Barrier::SnowBank) {
        // Snow poles, striped red and black, stand in the bank or on the verge where there is none.
        float lateral = static_cast<float>(side) * (s.width * 0.5f + (barrier ? 1.1f : TerrainField::verge + 0.35f));
        Vector3 p = s.position + flat * lateral + Vector3(0, edgeHeight - TerrainField::vergeDrop, 0);
        for (int k = 0; k < 4; ++k) {
          m.Box(Ground, p + Vector3(0, 0.3f + 0.4f * static_cast<float>(k), 0), {0.035f, 0.2f, 0.035f}, yaw,
                k % 2 == 0 ? Color(0.85f, 0.22f, 0.1f) : Color(0.08f, 0.08f, 0.08f));
        }
        m.Box(Reflector, p + Vector3(0, 1.75f, 0), {0.04f, 0.1f, 0.04f}, yaw, Color(1, 0.5f, 0.08f));
        continue;
      }
      if (barrier) continue;
      float lateral = static_cast<float>(side) * (s.width * 0.5f + TerrainField::verge + 0.35f);
      Vector3 p = s.position + flat * lateral + Vector3(0, edgeHeight - TerrainField::vergeDrop, 0);
      m.Box(Ground, p + Vector3(0, 0.5f, 0), {0.06f, 0.6f, 0.06f}, yaw, Color(0.93f, 0.93f, 0.9f));
      m.Box(Ground, p + Vector3(0, 0.93f, 0), {0.065f, 0.12f, 0.065f}, yaw, Color(0.08f, 0.08f, 0.08f));
      // A reflector facing each way: orange on the right of the Downhill run, white on its left.
      Color glass = side > 0 ? Color(1, 0.5f, 0.08f) : Color(0.95f, 0.95f, 0.95f);
      m.Box(Reflector, p + Vector3(0, 0.93f, 0) - s.forward * 0.07f, {0.035f, 0.07f, 0.01f}, yaw, glass);
      m.Box(Reflector, p + Vector3(0, 0.93f, 0) + s.forward * 0.07f, {0.035f, 0.07f, 0.01f}, yaw, glass);
    }
  }
}

// ---------------------------------------------------------------- Terrain

struct TileGrid {
  int cells;
  std::vector<float> heights;  // (cells + 1)^2 at the finest level
  std::vector<float> roadDistance;
  std::vector<float> edge;
};

MeshBuffer TerrainTile(const MapRecipe& r, const TerrainField& field, const Noise& noise, const TileGrid& g, float x0,
                       float z0, int step, bool skirts = true) {
  MeshBuffer m;
  const int n = g.cells / step;
  const int row = g.cells + 1;
  auto at = [&](int ix, int iz) { return static_cast<size_t>(iz * row + ix); };
  auto height = [&](int ix, int iz) {
    float h = g.heights[at(ix, iz)];
    if (step == 1) return h;
    // Near the road a coarse vertex takes the lowest fine height round it, so it never covers the road.
    if (g.roadDistance[at(ix, iz)] < g.edge[at(ix, iz)] + 14.0f) {
      for (int dz = -step; dz <= step; ++dz) {
        for (int dx = -step; dx <= step; ++dx) {
          int jx = std::clamp(ix + dx, 0, g.cells), jz = std::clamp(iz + dz, 0, g.cells);
          h = std::min(h, g.heights[at(jx, jz)] - 0.05f * static_cast<float>(step));
        }
      }
    }
    return h;
  };
  const float size = MapContent::cell * static_cast<float>(step);
  std::vector<uint32_t> index(static_cast<size_t>((n + 1) * (n + 1)));
  std::vector<float> hs(index.size());
  for (int iz = 0; iz <= n; ++iz) {
    for (int ix = 0; ix <= n; ++ix) hs[static_cast<size_t>(iz * (n + 1) + ix)] = height(ix * step, iz * step);
  }
  auto h = [&](int ix, int iz) {
    ix = std::clamp(ix, 0, n);
    iz = std::clamp(iz, 0, n);
    return hs[static_cast<size_t>(iz * (n + 1) + ix)];
  };
  for (int iz = 0; iz <= n; ++iz) {
    for (int ix = 0; ix <= n; ++ix) {
      float x = x0 + static_cast<float>(ix) * size, z = z0 + static_cast<float>(iz) * size;
      float y = h(ix, iz);
      Vector3 normal = Vector3(h(ix - 1, iz) - h(ix + 1, iz), 2 * size, h(ix, iz - 1) - h(ix, iz + 1)).Normalized();
      int fx = ix * step, fz = iz * step;
      Color c = GroundColor(r, field, noise, x, z, y, 1.0f - normal.y, g.roadDistance[at(fx, fz)], g.edge[at(fx, fz)] * 0.5f);
      index[static_cast<size_t>(iz * (n + 1) + ix)] = m.Vertex({x, y, z}, normal, c);
    }
  }
  for (int iz = 0; iz < n; ++iz) {
    for (int ix = 0; ix < n; ++ix) {
      uint32_t a = index[static_cast<size_t>(iz * (n + 1) + ix)], b = index[static_cast<size_t>(iz * (n + 1) + ix + 1)];
      uint32_t c = index[static_cast<size_t>((iz + 1) * (n + 1) + ix)], d = index[static_cast<size_t>((iz + 1) * (n + 1) + ix + 1)];
      // Seen from above (+Y) with +X right and +Z forward: a c d b runs clockwise.
      m.Quad(Ground, a, c, d, b);
    }
  }
  // Skirts hang below the edges so neighbours of another level of detail show no cracks.
  if (!skirts) return m;
  const float skirt = 2.0f * static_cast<float>(step) + 1.0f;
  auto edgeStrip = [&](int ax, int az, int bx, int bz, bool flip) {
    uint32_t top0 = index[static_cast<size_t>(az * (n + 1) + ax)], top1 = index[static_cast<size_t>(bz * (n + 1) + bx)];
    Vector3 p0 = m.positions[top0], p1 = m.positions[top1];
    uint32_t low0 = m.Vertex(p0 - Vector3(0, skirt, 0), m.normals[top0], m.colors[top0]);
    uint32_t low1 = m.Vertex(p1 - Vector3(0, skirt, 0), m.normals[top1], m.colors[top1]);
    if (flip) m.Quad(Ground, top0, top1, low1, low0); else m.Quad(Ground, top0, low0, low1, top1);
  };
  for (int i = 0; i < n; ++i) {
    edgeStrip(i, 0, i + 1, 0, true);
    edgeStrip(i, n, i + 1, n, false);
    edgeStrip(0, i, 0, i + 1, false);
    edgeStrip(n, i, n, i + 1, true);
  }
  return m;
}

// ---------------------------------------------------------------- Scenery

// In each of eight directions round `foot`, the lowest point of a plant or rock, among its points within
// `band` metres of its bottom (a tree's trunk, not the branches that spread over the slope below).
Footing Feet(const MeshBuffer& object, Vector3 foot, float band) {
  constexpr int kSectors = 8;
  std::array<int, kSectors> lowest;
  lowest.fill(-1);
  float bottom = 1e30f;
  for (const Vector3& v : object.positions) bottom = std::min(bottom, v.y);
  for (size_t i = 0; i < object.positions.size(); ++i) {
    const Vector3& v = object.positions[i];
    if (v.y > bottom + band) continue;
    float a = std::atan2(v.z - foot.z, v.x - foot.x);
    int sector = std::clamp(static_cast<int>((a + kPi) / (2 * kPi) * kSectors), 0, kSectors - 1);
    int& l = lowest[static_cast<size_t>(sector)];
    if (l < 0 || v.y < object.positions[static_cast<size_t>(l)].y) l = static_cast<int>(i);
  }
  Footing out;
  for (int l : lowest) {
    if (l >= 0) out.feet.push_back(object.positions[static_cast<size_t>(l)]);
  }
  return out;
}

// Lowers a plant or rock, built standing on its nominal point, in both its forms by as much as either
// needs so that all round its foot it reaches `sink` metres into the drawn ground: on a slope its
// downhill side would otherwise hang in the air. Appends them and returns where the near form meets
// the ground.
Footing Seat(MeshBuffer& nearTarget, MeshBuffer nearForm, MeshBuffer& farTarget, MeshBuffer farForm, Vector3 foot,
             float sink, float band, const std::function<float(float, float)>& ground) {
  Footing footing = Feet(nearForm, foot, band);
  float drop = 0;
  for (const Footing& f : {footing, Feet(farForm, foot, band)}) {
    for (const Vector3& v : f.feet) drop = std::max(drop, v.y - (ground(v.x, v.z) - sink));
  }
  for (MeshBuffer* m : {&nearForm, &farForm}) {
    for (Vector3& v : m->positions) v.y -= drop;
  }
  for (Vector3& v : footing.feet) v.y -= drop;
  nearTarget.Append(nearForm);
  farTarget.Append(farForm);
  return footing;
}

// ---------------------------------------------------------------- Far, water

MeshBuffer FarBlock(const MapRecipe& r, const TerrainField& field, const Noise& noise, float x0, float z0, int cells,
                    float size) {
  MeshBuffer m;
  std::vector<float> hs(static_cast<size_t>((cells + 3) * (cells + 3)));
  auto idx = [&](int ix, int iz) { return static_cast<size_t>((iz + 1) * (cells + 3) + (ix + 1)); };
  for (int iz = -1; iz <= cells + 1; ++iz) {
    for (int ix = -1; ix <= cells + 1; ++ix) {
      float x = x0 + static_cast<float>(ix) * size, z = z0 + static_cast<float>(iz) * size;
      TerrainField::Nearest near = field.NearestRoad(x, z);
      float h = field.Ground(x, z);
      // Under the fine tiles the far ground keeps well out of sight: its cells are wide enough to reach
      // from a road up a cutting, so near the road it sinks deep.
      if (near.distance < 200.0f) h -= 30.0f * (1.0f - std::clamp((near.distance - 120.0f) / 80.0f, 0.0f, 1.0f));
      // and never comes up to the road's own height, whatever the slope beside it.
      if (near.distance < 150.0f) h = std::min(h, field.LowestRoadWithin(x, z, 40.0f) - 8.0f);
      hs[idx(ix, iz)] = h;
    }
  }
  std::vector<uint32_t> index(static_cast<size_t>((cells + 1) * (cells + 1)));
  for (int iz = 0; iz <= cells; ++iz) {
    for (int ix = 0; ix <= cells; ++ix) {
      float x = x0 + static_cast<float>(ix) * size, z = z0 + static_cast<float>(iz) * size;
      float y = hs[idx(ix, iz)];
      Vector3 normal = Vector3(hs[idx(ix - 1, iz)] - hs[idx(ix + 1, iz)], 2 * size, hs[idx(ix, iz - 1)] - hs[idx(ix, iz + 1)]).Normalized();
      Color c = GroundColor(r, field, noise, x, z, y, 1.0f - normal.y, 1e9f, 0);
      index[static_cast<size_t>(iz * (cells + 1) + ix)] = m.Vertex({x, y, z}, normal, c);
    }
  }
  for (int iz = 0; iz < cells; ++iz) {
    for (int ix = 0; ix < cells; ++ix) {
      uint32_t a = index[static_cast<size_t>(iz * (cells + 1) + ix)], b = index[static_cast<size_t>(iz * (cells + 1) + ix + 1)];
      uint32_t c = index[static_cast<size_t>((iz + 1) * (cells + 1) + ix)], d = index[static_cast<size_t>((iz + 1) * (cells + 1) + ix + 1)];
      m.Quad(Ground, a, c, d, b);
    }
  }
  return m;
}

MeshBuffer Backdrop(const MapRecipe& r, uint64_t seed) {
  MeshBuffer m;
  Noise noise(seed);
  const int segments = 160;
  const LandLook& l = r.land;
  Color horizon = l.info.sky.horizon;
  // Two ranges: the nearer darker, the further paler and taller.
  // The further range first: the ring is drawn without depth, in order.
  for (int layer = 1; layer >= 0; --layer) {
    float radius = layer == 0 ? 0.96f : 1.0f;
    Color body = layer == 0 ? Mix(l.backdrop, horizon, 0.25f) : Mix(l.backdrop, horizon, 0.55f);
    Color cap = Mix(l.snowLine < 1.5f ? l.snow : l.backdrop, horizon, layer == 0 ? 0.3f : 0.55f);
    std::vector<std::array<uint32_t, 2>> ring;
    for (int i = 0; i <= segments; ++i) {
      float a = 2 * kPi * static_cast<float>(i % segments) / static_cast<float>(segments);
      float u = static_cast<float>(i % segments) / static_cast<float>(segments) * 12.0f + static_cast<float>(layer) * 40.0f;
      // Wrap the noise round the ring so its two ends meet.
      float peaks = 0.5f + 0.5f * noise.Fractal(std::cos(a) * 3.0f + static_cast<float>(layer) * 10.0f, std::sin(a) * 3.0f, 4);
      float sharp = std::pow(peaks, 1.6f);
      float height = (layer == 0 ? 0.05f : 0.09f) + sharp * (layer == 0 ? 0.09f : 0.15f);
      (void)u;
      Vector3 dir(std::sin(a), 0, std::cos(a));
      Vector3 bottom = dir * radius + Vector3(0, -0.06f, 0);
      Vector3 top = dir * radius + Vector3(0, height, 0);
      Color topColor = sharp > 0.55f ? cap : Mix(body, cap, 0.2f);
      ring.push_back({m.Vertex(bottom, -dir, body), m.Vertex(top, -dir, topColor)});
    }
    for (int i = 0; i < segments; ++i) {
      // Seen from the centre, looking out: going round toward +X is to the right.
      const auto& a = ring[static_cast<size_t>(i)];
      const auto& b = ring[static_cast<size_t>(i + 1)];
      m.Quad(Ground, a[0], a[1], b[1], b[0]);
    }
  }
  return m;
}

}  // namespace

namespace {

// The height drawn at (u, v) within a grid cell whose corners are a (0, 0), b (1, 0), c (0, 1) and
// d (1, 1): the quad a c d b is drawn as the triangles a c d and a d b.
float CellHeight(float a, float b, float c, float d, float u, float v) {
  if (v > u) return a + (d - c) * u + (c - a) * v;
  return a + (b - a) * u + (d - b) * v;
}

}  // namespace

float MapContent::DrawnGround(const TerrainField& field, float x, float z) {
  const float fx = std::floor(x / cell), fz = std::floor(z / cell);
  const float u = x / cell - fx, v = z / cell - fz;
  const float x0 = fx * cell, z0 = fz * cell;
  return CellHeight(field.Ground(x0, z0), field.Ground(x0 + cell, z0), field.Ground(x0, z0 + cell),
                    field.Ground(x0 + cell, z0 + cell), u, v);
}

MapContent MapContent::Build(const MapRecipe& recipe, const RoadDesign& road, const TerrainField& field) {
  MapContent out;
  Noise noise(recipe.seed ^ 0xc0104ull);
  const auto& samples = road.samples;
  float maxWidth = 0;
  for (const auto& s : samples) maxWidth = std::max(maxWidth, s.width);
  out.gateWidth = maxWidth + 2 * TerrainField::verge + 2.0f;

  // Road, barriers and posts in chunks of 60 samples that never cross a section border.
  std::vector<bool> left = BarrierRun(road, field, -1), right = BarrierRun(road, field, 1);
  int chunk = 0;
  for (size_t s = 0; s < 3; ++s) {
    size_t first = road.sections[s][0], end = road.sections[s][1];
    while (first < end) {
      size_t last = std::min(end, first + 60);
      uint8_t bits = static_cast<uint8_t>(1u << s);
      MapPiece roadPiece{"Road_" + std::to_string(chunk),
                         RoadChunk(recipe, road, static_cast<long>(first), static_cast<long>(last), noise), bits};
      out.pieces.push_back(std::move(roadPiece));
      MeshBuffer barrier;
      AddBarrier(barrier, recipe, road, first, last, left, -1);
      AddBarrier(barrier, recipe, road, first, last, right, 1);
      if (!barrier.Empty()) out.pieces.push_back({"Barrier_" + std::to_string(chunk), std::move(barrier), bits});
      MeshBuffer posts;
      AddPosts(posts, recipe, road, first, last, left, right);
      if (!posts.Empty()) out.pieces.push_back({"Posts_" + std::to_string(chunk), std::move(posts), bits});
      ++chunk;
      first = last;
    }
  }

  // Leads: a section's road goes on a little past its ends, so the car standing at the start or rolling
  // past the finish is on the road. Between sections they belong to one section's scene only (the full
  // route has the real road there); at the map's two ends they are the run-off every scene keeps.
  const long lead = static_cast<long>(14.0f / RoadDesign::spacing);
  for (int s = 0; s < 3; ++s) {
    const long first = static_cast<long>(road.sections[static_cast<size_t>(s)][0]);
    const long last = static_cast<long>(road.sections[static_cast<size_t>(s)][1]);
    const uint8_t bits = static_cast<uint8_t>(1u << s);
    out.pieces.push_back({(s == 0 ? "RunOff_" : "LeadIn_") + std::to_string(s), RoadChunk(recipe, road, first - lead, first, noise), bits});
    out.pieces.push_back({(s == 2 ? "RunOff_" : "LeadOut_") + std::to_string(s), RoadChunk(recipe, road, last, last + lead, noise), bits});
  }

  // Terrain tiles within reach of the road, each needed by the sections whose road passes near it.
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  for (const auto& s : samples) {
    minX = std::min(minX, s.position.x);
    maxX = std::max(maxX, s.position.x);
    minZ = std::min(minZ, s.position.z);
    maxZ = std::max(maxZ, s.position.z);
  }
  const float reach = 120.0f;
  const int tx0 = static_cast<int>(std::floor((minX - reach) / tileSize)), tx1 = static_cast<int>(std::floor((maxX + reach) / tileSize));
  const int tz0 = static_cast<int>(std::floor((minZ - reach) / tileSize)), tz1 = static_cast<int>(std::floor((maxZ + reach) / tileSize));
  const int cells = static_cast<int>(tileSize / cell);
  std::set<std::pair<int, int>> fineTiles;
  for (int tz = tz0; tz <= tz1; ++tz) {
    for (int tx = tx0; tx <= tx1; ++tx) {
      float x0 = static_cast<float>(tx) * tileSize, z0 = static_cast<float>(tz) * tileSize;
      float cx = x0 + tileSize * 0.5f, cz = z0 + tileSize * 0.5f;
      uint8_t bits = 0;
      float nearest = 1e9f;
      for (size_t i = 0; i < samples.size(); i += 4) {
        float dx = samples[i].position.x - cx, dz = samples[i].position.z - cz;
        float d = std::sqrt(dx * dx + dz * dz);
        nearest = std::min(nearest, d);
        if (d < 160.0f) bits |= SectionsOf(i, road);
      }
      if (nearest > reach + tileSize * 0.71f) continue;
      fineTiles.insert({tx, tz});
      TileGrid g;
      g.cells = cells;
      const size_t count = static_cast<size_t>((cells + 1) * (cells + 1));
      g.heights.resize(count);
      g.roadDistance.resize(count);
      g.edge.resize(count);
      for (int iz = 0; iz <= cells; ++iz) {
        for (int ix = 0; ix <= cells; ++ix) {
          float x = x0 + static_cast<float>(ix) * cell, z = z0 + static_cast<float>(iz) * cell;
          TerrainField::Nearest n = field.NearestRoad(x, z);
          size_t k = static_cast<size_t>(iz * (cells + 1) + ix);
          g.heights[k] = field.Ground(x, z);
          g.roadDistance[k] = std::min(std::fabs(n.lateral) > n.distance - 0.5f ? std::fabs(n.lateral) : n.distance, 1e9f);
          g.edge[k] = n.width;
        }
      }
      const std::string tile = "Terrain_" + std::to_string(tx) + "_" + std::to_string(tz);
      out.pieces.push_back({tile + "_L0", TerrainTile(recipe, field, noise, g, x0, z0, 1), bits});
      out.pieces.push_back({tile + "_L1", TerrainTile(recipe, field, noise, g, x0, z0, 2), bits});
      out.pieces.push_back({tile + "_L2", TerrainTile(recipe, field, noise, g, x0, z0, 5), bits});
      // The car meets a simplified copy of the finest level: a fraction of its triangles to build into
      // the physics at load, at most 10 cm off the ground that is drawn beside the road, more where only
      // a car far off it goes.
      const float tolerance = nearest < 75.0f ? 0.1f : nearest < 115.0f ? 0.3f : 1.0f;
      out.pieces.push_back({"Collider_" + tile, TerrainTile(recipe, field, noise, g, x0, z0, 1, false).CollisionCopy(tolerance), bits});

      // Plants and rocks on a jittered grid, never near the road.
      Random rng(recipe.seed ^ (static_cast<uint64_t>(static_cast<uint32_t>(tx)) << 20) ^ static_cast<uint64_t>(static_cast<uint32_t>(tz)) ^ 0xabcdefull);
      MeshBuffer near, far, cover;
      const LandLook& land = recipe.land;
      // The ground as drawn, from this tile's own grid where it reaches (the same heights DrawnGround takes).
      auto drawn = [&field, &g, x0, z0, cells](float gx, float gz) {
        const int ix = static_cast<int>(std::floor((gx - x0) / cell)), iz = static_cast<int>(std::floor((gz - z0) / cell));
        if (ix < 0 || iz < 0 || ix >= cells || iz >= cells) return DrawnGround(field, gx, gz);
        const float u = (gx - x0) / cell - static_cast<float>(ix), v = (gz - z0) / cell - static_cast<float>(iz);
        auto h = [&g, cells](int cx, int cz) { return g.heights[static_cast<size_t>(cz * (cells + 1) + cx)]; };
        return CellHeight(h(ix, iz), h(ix + 1, iz), h(ix, iz + 1), h(ix + 1, iz + 1), u, v);
      };
      const float spacing = land.plants == LandLook::Plants::Shrub || land.plants == LandLook::Plants::Desert ? 7.0f : 7.5f;
      for (float pz = z0 + spacing * 0.5f; pz < z0 + tileSize; pz += spacing) {
        for (float px = x0 + spacing * 0.5f; px < x0 + tileSize; px += spacing) {
          float x = px + rng.Range(-0.45f, 0.45f) * spacing, z = pz + rng.Range(-0.45f, 0.45f) * spacing;
          float roll = rng.Value();
          TerrainField::Nearest n = field.NearestRoad(x, z);
          float clearance = n.width * 0.5f + TerrainField::verge + TerrainField::flatBeyond + 2.5f;
          if (n.distance < clearance) continue;
          float y = field.Ground(x, z);
          float dx = field.Ground(x + 1.5f, z) - field.Ground(x - 1.5f, z), dz = field.Ground(x, z + 1.5f) - field.Ground(x, z - 1.5f);
          float steep = std::sqrt(dx * dx + dz * dz) / 3.0f;
          float share = (y - field.Bottom()) / std::max(1.0f, field.Top() - field.Bottom());
          // Woods grow in stands with clearings between them.
          float cluster = std::clamp(0.5f + 0.9f * noise.Fractal(x / 70.0f + 100, z / 70.0f, 3), 0.0f, 1.0f);
          bool treeline = land.snowLine > 0.0f && share > land.snowLine - 0.05f;
          if (land.hasWater && y < field.Bottom() - 30.0f) continue;
          if (roll < land.treeDensity * cluster * 1.1f && steep < 0.9f && !treeline) {
            Vector3 p(x, y - 0.3f, z);
            float scale = rng.Range(0.75f, 1.3f);
            uint64_t seed = rng.Next();
            Random a(seed), b(seed);
            // Only the trees the camera passes close by get their full shape; deeper in the wood the
            // simple one is enough even at the finest level.
            MeshBuffer plant, farPlant;
            Scenery::Plant(plant, land, a, p, scale, n.distance > clearance + 28.0f);
            Scenery::Plant(farPlant, land, b, p, scale, true);
            out.footings.push_back(Seat(near, std::move(plant), far, std::move(farPlant), p, 0.12f, 0.7f, drawn));
          } else if (steep < 1.0f && roll > 1.0f - land.rockDensity * 0.22f - steep * 0.12f) {
            // Not on cliffs: a rock there would hang off the face.
            float size = rng.Range(0.5f, 2.4f) * (1.0f + 0.6f * rng.Value() * rng.Value());
            uint64_t seed = rng.Next();
            Random a(seed), b(seed);
            MeshBuffer rock, farRock;
            Scenery::Rock(rock, land, a, Vector3(x, y, z), size, std::min(1.0f, steep), false);
            Scenery::Rock(farRock, land, b, Vector3(x, y, z), size, std::min(1.0f, steep), true);
            const float sink = 0.05f + 0.04f * size;
            out.footings.push_back(Seat(near, std::move(rock), far, std::move(farRock), Vector3(x, y, z), sink, 1e9f, drawn));
          }
        }
      }
      // The ground cover: small things on a finer grid, from the verge out to where the eye still sees them.
      const float coverSpacing = 3.0f;
      for (float pz = z0 + coverSpacing * 0.5f; nearest < 90.0f && pz < z0 + tileSize; pz += coverSpacing) {
        for (float px = x0 + coverSpacing * 0.5f; px < x0 + tileSize; px += coverSpacing) {
          float x = px + rng.Range(-0.5f, 0.5f) * coverSpacing, z = pz + rng.Range(-0.5f, 0.5f) * coverSpacing;
          float roll = rng.Value();
          TerrainField::Nearest n = field.NearestRoad(x, z);
          const float edge = n.width * 0.5f + TerrainField::verge + 0.9f;
          if (n.distance < edge || n.distance > edge + 16.0f) continue;
          // Thickest near the road, thinning out with distance, in patches.
          float patch = 0.45f + 0.6f * noise.At(x / 9.0f + 31, z / 9.0f);
          if (roll > patch * (1.0f - (n.distance - edge) / 20.0f)) continue;
          // On the ground as drawn: on a steep cut the field between the grid's corners lies metres off it.
          float y = drawn(x, z);
          if (land.hasWater && y < field.Bottom() - 30.0f) continue;
          Random a(rng.Next());
          // No flowers or grass on the snowfields (a land that is all snow has snow for its cover).
          const float share = (y - field.Bottom()) / std::max(1.0f, field.Top() - field.Bottom());
          if (land.snowLine > 0.0f && share > land.snowLine - 0.03f) continue;
          Scenery::Cover(cover, land, a, Vector3(x, y - 0.02f, z), drawn);
        }
      }
      if (!cover.Empty()) near.Append(cover);
      if (!near.Empty()) {
        out.pieces.push_back({"Scenery_" + std::to_string(tx) + "_" + std::to_string(tz) + "_L0", near, bits});
        // The middle level: the same plants and rocks in their simple forms, as built. A simplifier of the
        // whole tile drops thin trunks and pillars first and leaves crowns and cap rocks in the air.
        out.pieces.push_back({"Scenery_" + std::to_string(tx) + "_" + std::to_string(tz) + "_L1", far, bits});
      }
    }
  }

  // The far mountains all round, in blocks every scene loads.
  const float farCell = 24.0f;
  const int farCells = 16;
  const float block = farCell * static_cast<float>(farCells);
  const float margin = 900.0f;
  const int bx0 = static_cast<int>(std::floor((minX - margin) / block)), bx1 = static_cast<int>(std::floor((maxX + margin) / block));
  const int bz0 = static_cast<int>(std::floor((minZ - margin) / block)), bz1 = static_cast<int>(std::floor((maxZ + margin) / block));
  for (int bz = bz0; bz <= bz1; ++bz) {
    for (int bx = bx0; bx <= bx1; ++bx) {
      const std::string name = std::to_string(bx) + "_" + std::to_string(bz);
      MeshBuffer far = FarBlock(recipe, field, noise, static_cast<float>(bx) * block, static_cast<float>(bz) * block, farCells, farCell);
      // Only a car far off the road reaches the far ground: two metres are close enough there, and under
      // the fine tiles, where it lies sunk out of sight, it needs none.
      MeshBuffer reach = far;
      for (auto& list : reach.indices) {
        std::vector<uint32_t> kept;
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
          bool under = true;
          for (size_t k = 0; k < 3; ++k) {
            const Vector3& p = reach.positions[list[i + k]];
            under = under && fineTiles.count({static_cast<int>(std::floor(p.x / tileSize)), static_cast<int>(std::floor(p.z / tileSize))}) != 0;
          }
          if (!under) kept.insert(kept.end(), {list[i], list[i + 1], list[i + 2]});
        }
        list = std::move(kept);
      }
      MeshBuffer collider = reach.TriangleCount() > 0 ? reach.CollisionCopy(2.0f) : MeshBuffer();
      if (collider.TriangleCount() > 0) out.pieces.push_back({"Collider_Far_" + name, std::move(collider), 7});
      out.pieces.push_back({"Far_" + name, std::move(far), 7});
    }
  }
  if (recipe.land.hasWater) {
    out.hasWater = true;
    out.waterLevel = field.Bottom() - 35.0f;
    MeshBuffer water;
    float x0 = static_cast<float>(bx0) * block - 2000, x1 = static_cast<float>(bx1 + 1) * block + 2000;
    float z0 = static_cast<float>(bz0) * block - 2000, z1 = static_cast<float>(bz1 + 1) * block + 2000;
    Vector3 up(0, 1, 0);
    // A grid rather than one quad, so the per-vertex fog of the far water looks right.
    const int n = 24;
    std::vector<uint32_t> idx;
    for (int iz = 0; iz <= n; ++iz) {
      for (int ix = 0; ix <= n; ++ix) {
        float x = x0 + (x1 - x0) * static_cast<float>(ix) / n, z = z0 + (z1 - z0) * static_cast<float>(iz) / n;
        idx.push_back(water.Vertex({x, out.waterLevel, z}, up, Shade(recipe.land.water, 0.95f + 0.1f * noise.At(x / 300.0f, z / 300.0f))));
      }
    }
    for (int iz = 0; iz < n; ++iz) {
      for (int ix = 0; ix < n; ++ix) {
        uint32_t a = idx[static_cast<size_t>(iz * (n + 1) + ix)], b = idx[static_cast<size_t>(iz * (n + 1) + ix + 1)];
        uint32_t c = idx[static_cast<size_t>((iz + 1) * (n + 1) + ix)], d = idx[static_cast<size_t>((iz + 1) * (n + 1) + ix + 1)];
        water.Quad(Water, a, c, d, b);
      }
    }
    out.pieces.push_back({"Water", std::move(water), 7});
  }
  out.backdrop = Backdrop(recipe, recipe.seed ^ 0xbacdull);
  return out;
}

}  // namespace vk::content
