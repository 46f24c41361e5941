/*
 * Turns a car's shape and one of its skins into a finished model. Build makes the materials, then
 * hands each part to a mesh function, which wraps it in a MeshBuilder and adds faces that name
 * their material through the constants below. The body is modelled in car coordinates and then
 * moved to its own origin; wheels, spare and pop-up lamps are modelled round theirs from the
 * start. Many details ask the shape for the station at their z, so they follow the hull. Decals
 * and lenses sit a few millimetres proud, since faces in one plane would flicker.
 */
#include "content/cars/car_builder.h"

#include <algorithm>
#include <cmath>

#include "content/cars/mesh_builder.h"

namespace vk::content {

using Vec = engine::Vector3;

namespace {

// Material names; the game looks these up (paint slots, lamps).
const char* const kPaint0 = "Paint0";
const char* const kPaint1 = "Paint1";
const char* const kPaint2 = "Paint2";
const char* const kGlass = "Glass";
const char* const kTrim = "Trim";
const char* const kTyre = "Tyre";
const char* const kInterior = "Interior";
const char* const kFrontLamp = "FrontLamp";
const char* const kBrakeLamp = "BrakeLamp";
const char* const kReverseLamp = "ReverseLamp";
const char* const kIndicator = "Indicator";
const char* const kChrome = "Chrome";

// Gives the twelve opaque materials, then a translucent copy of each in the same order: Glass is
// at 3, its copy at 15. The copies keep the names, so the transparent flag tells them apart.
std::vector<CarMaterial> Materials(const CarShape::Skin& skin) {
  auto rgb = [](const CarShape::Rgb& c) { return std::array<float, 4>{c[0], c[1], c[2], 1.0f}; };
  std::vector<CarMaterial> m = {
      {kPaint0, rgb(skin.paint[0])},
      {kPaint1, rgb(skin.paint[1])},
      {kPaint2, rgb(skin.paint[2])},
      {kGlass, {0.07f, 0.1f, 0.14f, 1.0f}},
      {kTrim, {0.07f, 0.07f, 0.08f, 1.0f}},
      {kTyre, {0.045f, 0.045f, 0.05f, 1.0f}},
      {kInterior, {0.14f, 0.12f, 0.11f, 1.0f}},
      {kChrome, {0.72f, 0.74f, 0.78f, 1.0f}},
      {kFrontLamp, {0.95f, 0.95f, 0.88f, 1.0f}, {0.55f, 0.55f, 0.48f}},
      {kBrakeLamp, {0.5f, 0.04f, 0.04f, 1.0f}, {1.0f, 0.1f, 0.06f}},
      {kReverseLamp, {0.78f, 0.78f, 0.8f, 1.0f}, {1.0f, 1.0f, 0.95f}},
      {kIndicator, {0.95f, 0.5f, 0.08f, 1.0f}},
  };
  size_t shown = m.size();
  // The count is taken before the loop because the list grows inside it; testing against m.size()
  // would never end.
  for (size_t i = 0; i < shown; ++i) {
    CarMaterial ghost = m[i];
    ghost.transparent = true;
    ghost.color[3] = CarBuilder::ghostAlpha;
    ghost.emissive = {0, 0, 0};
    m.push_back(ghost);
  }
  return m;
}

// The lower body's cross-section: a box with chamfered bottom edges and rounded shoulders.
std::vector<Vec> Section(const CarShape::Station& s) {
  // The bottom chamfer is cb, the shoulder's height and width are ct and ctx. They shrink with low
  // sections: a height of 0.3 gives 0.06, 0.096 and 0.072, while from 0.5 up the caps 0.07, 0.16
  // and 0.12 hold. Together cb and ct take at most 52% of the height, so the flank keeps a
  // positive length.
  float w = s.halfWidth, y0 = s.bottom, y1 = s.top, h = y1 - y0;
  float cb = std::min(0.07f, h * 0.2f), ct = std::min(0.16f, h * 0.32f), ctx = ct * 0.75f;
  return {{-w + cb, y0, s.z}, {w - cb, y0, s.z},   {w, y0 + cb, s.z},   {w, y1 - ct, s.z},
          {w - ctx, y1, s.z}, {-w + ctx, y1, s.z}, {-w, y1 - ct, s.z}, {-w, y0 + cb, s.z}};
}

// The plain average of the corners, not the centre of area; the list must not be empty, since its
// size is divided by.
Vec Centroid(const std::vector<Vec>& p) {
  Vec c;
  for (const Vec& v : p) c = c + v;
  return c * (1.0f / static_cast<float>(p.size()));
}

// A window: the face in the frame's paint, then the glass a little outside it, inset from the edges.
void Window(MeshBuilder& b, const std::vector<Vec>& face, Vec outward, const std::string& frame, float inset) {
  b.Polygon(face, outward, frame);
  Vec c = Centroid(face);
  Vec n = outward.Normalized() * 0.006f;
  std::vector<Vec> glass;
  // Each corner moves toward the centroid by the inset fraction: with 0.1, a corner 0.5 m away
  // moves 5 cm, which leaves a rim of the frame showing.
  for (const Vec& p : face) glass.push_back(p + (c - p) * inset + n);
  b.Polygon(glass, outward, kGlass);
}

// A flat disc facing along ±Z.
void DiscZ(MeshBuilder& b, Vec c, float rx, float ry, float facing, const std::string& material, int n = 10) {
  std::vector<Vec> p;
  for (int i = 0; i < n; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    p.emplace_back(c.x + std::cos(a) * rx, c.y + std::sin(a) * ry, c.z);
  }
  b.Polygon(p, Vec(0, 0, facing), material);
}

// Works in car coordinates, with the ground at y = 0 and the axles at plus and minus half the
// wheelbase; Build moves the result afterwards.
void Body(const CarShape& s, CarPart& part) {
  MeshBuilder b(part);
  const CarShape::Station front = s.body.front(), rear = s.body.back();
  const float r = s.wheelRadius, axle = s.wheelbase * 0.5f;

  // Lower body.
  std::vector<std::vector<Vec>> sections;
  for (const CarShape::Station& st : s.body) sections.push_back(Section(st));
  b.Loft(sections, kPaint0);

  // Wheel wells: dark half discs on the flanks behind each wheel, with a trim lip.
  for (float z : {axle, -axle}) {
    CarShape::Station at = s.At(z);
    // A 0.3 m wheel gets a 0.37 m well, set 4 mm outside the flank so that the painted hull does
    // not hide it.
    float wellR = r + 0.07f;
    for (float side : {-1.0f, 1.0f}) {
      float x = side * (at.halfWidth + 0.004f);
      b.ArcX(x, {0, r, z}, 0.0f, wellR, 0.0f, 180.0f, 10, side, kTrim);
      float lip = s.Has("flares") ? 0.1f : 0.035f;
      b.ArcX(x + side * 0.002f, {0, r, z}, wellR, wellR + lip, -8.0f, 188.0f, 10, side,
             s.Has("flares") ? kTrim : kPaint0);
    }
  }

  // Sills in the accent colour, between the wells.
  for (float side : {-1.0f, 1.0f}) {
    CarShape::Station mid = s.At(0.0f);
    float x = side * (mid.halfWidth + 0.006f);
    // The front end is z0, as +Z is forward. With a wheelbase of 2.5 and a wheel radius of 0.3 the
    // sill runs from 0.85 to -0.85, 3 cm short of each well.
    float z0 = axle - r - 0.1f, z1 = -axle + r + 0.1f, y0 = mid.bottom + 0.02f, y1 = mid.bottom + 0.13f;
    b.Quad({x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}, {side, 0, 0}, kPaint1);
  }

  // Cabin.
  const CarShape::Cabin& c = s.cabin;
  if (c.present && !c.open) {
    Vec bfl(-c.baseHalfWidth, c.base, c.front), bfr(c.baseHalfWidth, c.base, c.front);
    Vec brl(-c.baseHalfWidth, c.base, c.rear), brr(c.baseHalfWidth, c.base, c.rear);
    Vec rfl(-c.roofHalfWidth, c.roof, c.roofFront), rfr(c.roofHalfWidth, c.roof, c.roofFront);
    Vec rrl(-c.roofHalfWidth, c.roof, c.roofRear), rrr(c.roofHalfWidth, c.roof, c.roofRear);
    Vec up(0, 1, 0);
    // Outward normals of the windscreen (up and forward) and the rear window (up and back).
    Window(b, {bfl, bfr, rfr, rfl}, Vec(0, c.front - c.roofFront, c.roof - c.base), kPaint0, 0.09f);
    // This vector is at right angles to the pane's slope: a rise of 0.4 with the roof edge 0.4
    // further forward gives (0, 0.4, -0.4).
    Window(b, {brl, brr, rrr, rrl}, Vec(0, c.roofRear - c.rear, -(c.roof - c.base)), kPaint0, 0.1f);
    b.Polygon({rfl, rfr, rrr, rrl}, up, kPaint0);
    for (float side : {-1.0f, 1.0f}) {
      Vec f0 = side < 0 ? bfl : bfr, r0 = side < 0 ? brl : brr, f1 = side < 0 ? rfl : rfr, r1 = side < 0 ? rrl : rrr;
      Vec out(side, 0.15f, 0);
      if (c.bPillar) {
        // Two side windows with a pillar between them.
        float t = 0.52f;
        // The pillar's middle lies 52% of the way back and g is 4% of the length, so the pillar is
        // 8% wide. From z 0.6 to -1.0 that puts it between -0.168 and -0.296. The roof edge uses
        // the same fractions.
        Vec m0 = f0 + (r0 - f0) * t, m1 = f1 + (r1 - f1) * t;
        Vec g = (r0 - f0) * 0.04f, g1 = (r1 - f1) * 0.04f;
        Window(b, {f0, m0 - g, m1 - g1, f1}, out, kPaint0, 0.11f);
        Window(b, {m0 + g, r0, r1, m1 + g1}, out, kPaint0, 0.11f);
        b.Polygon({m0 - g, m0 + g, m1 + g1, m1 - g1}, out, kPaint0);
      } else {
        Window(b, {f0, r0, r1, f1}, out, kPaint0, 0.1f);
      }
    }
    // Mirrors by the windscreen.
    for (float side : {-1.0f, 1.0f}) {
      b.Box({side * (c.baseHalfWidth + 0.03f), c.base + 0.04f, c.front - 0.1f}, {0.06f, 0.05f, 0.04f}, kTrim);
      b.Box({side * (c.baseHalfWidth + 0.1f), c.base + 0.1f, c.front - 0.1f}, {0.12f, 0.09f, 0.06f}, kPaint1);
    }
  } else if (c.present && c.open) {
    // Windscreen in a frame, seen from both sides.
    Vec bl(-c.baseHalfWidth, c.base, c.front), br(c.baseHalfWidth, c.base, c.front);
    Vec tl(-c.roofHalfWidth, c.roof, c.roofFront), tr(c.roofHalfWidth, c.roof, c.roofFront);
    Vec fwd(0, 0.6f, 1.0f), back(0, -0.6f, -1.0f);
    Window(b, {bl, br, tr, tl}, fwd, kTrim, 0.08f);
    // No material here is marked double-sided, so the inside view needs its own pane, 12 mm behind
    // the first so that the two frames do not share a plane.
    Vec off(0, 0, -0.012f);
    Window(b, {bl + off, br + off, tr + off, tl + off}, back, kTrim, 0.08f);
    // Cockpit: the dark tub, two seats and hoops behind them.
    CarShape::Station mid = s.At((c.front + c.rear) * 0.5f);
    float top = mid.top + 0.004f, w = c.baseHalfWidth - 0.08f;
    b.Quad({-w, top, c.front - 0.08f}, {w, top, c.front - 0.08f}, {w, top, c.rear}, {-w, top, c.rear}, {0, 1, 0}, kInterior);
    for (float side : {-1.0f, 1.0f}) {
      float x = side * w * 0.48f;
      // Seats sit low in the tub: only their backs show above the sills.
      b.Box({x, top - 0.06f, c.rear + 0.34f}, {0.42f, 0.14f, 0.42f}, kInterior);
      b.Box({x, top + 0.12f, c.rear + 0.1f}, {0.42f, 0.36f, 0.1f}, kInterior);
      if (s.Has("rollHoops")) {
        b.Box({x, top + 0.34f, c.rear - 0.06f}, {0.36f, 0.05f, 0.05f}, kChrome);
        b.Box({x - 0.16f, top + 0.16f, c.rear - 0.06f}, {0.05f, 0.36f, 0.05f}, kChrome);
        b.Box({x + 0.16f, top + 0.16f, c.rear - 0.06f}, {0.05f, 0.36f, 0.05f}, kChrome);
      }
    }
    b.Box({0, top + 0.03f, c.front - 0.12f}, {w * 1.7f, 0.07f, 0.16f}, kInterior);  // the dash
  }

  // Pick-up bed: walls round a dark floor.
  if (s.bed.present) {
    const CarShape::Bed& bed = s.bed;
    CarShape::Station at = s.At((bed.front + bed.rear) * 0.5f);
    // These lengths become box sizes, so the bed's front must lie ahead of its rear and its top
    // above its floor.
    float w = at.halfWidth, t = 0.06f, h = bed.top - bed.floor, len = bed.front - bed.rear;
    float zc = (bed.front + bed.rear) * 0.5f, yc = bed.floor + h * 0.5f;
    b.Box({-w + t * 0.5f, yc, zc}, {t, h, len}, kPaint0);
    b.Box({w - t * 0.5f, yc, zc}, {t, h, len}, kPaint0);
    b.Box({0, yc, bed.front - t * 0.5f}, {2 * w, h, t}, kPaint0);
    b.Box({0, yc, bed.rear + t * 0.5f}, {2 * w, h, t}, kPaint1);  // tailgate
    b.Quad({-w + t, bed.floor + 0.004f, bed.front - t}, {w - t, bed.floor + 0.004f, bed.front - t},
           {w - t, bed.floor + 0.004f, bed.rear + t}, {-w + t, bed.floor + 0.004f, bed.rear + t}, {0, 1, 0}, kTrim);
    // Rails on the wall tops.
    b.Box({-w + t * 0.5f, bed.top + 0.015f, zc}, {t + 0.01f, 0.03f, len}, kTrim);
    b.Box({w - t * 0.5f, bed.top + 0.015f, zc}, {t + 0.01f, 0.03f, len}, kTrim);
  }

  // Front: lamps, grille, bumper.
  const float zf = front.z;
  const CarShape::Lamps& hl = s.headlamps;
  for (float side : {-1.0f, 1.0f}) {
    Vec at(side * hl.x, hl.y, zf + 0.012f);
    if (hl.round) {
      DiscZ(b, at, hl.width * 0.5f, hl.height * 0.5f, 1.0f, kFrontLamp, 12);
    } else {
      b.Box({at.x, at.y, zf - 0.02f}, {hl.width, hl.height, 0.07f}, kFrontLamp);
    }
    // Indicator beside the lamp, toward the corner.
    b.Box({side * (hl.x + hl.width * 0.5f + 0.07f), hl.y - 0.01f, zf - 0.02f}, {0.08f, 0.05f, 0.06f}, kIndicator);
  }
  float grilleY = hl.y - (s.popUp.present ? 0.02f : 0.0f);
  // The grille fills the space between the lamps less 6 cm a side: lamps at 0.6 that are 0.3 wide
  // give a half width of 0.39. The minimum of 0.12 keeps it from turning negative when the lamps
  // sit near the middle.
  float grilleHalf = std::max(0.12f, hl.x - hl.width * 0.5f - 0.06f);
  b.Box({0, grilleY, zf - 0.015f}, {grilleHalf * 2.0f, std::max(0.07f, hl.height * 0.9f), 0.06f}, kTrim);
  float bumperY = front.bottom + 0.1f;
  b.Box({0, bumperY, zf + 0.02f}, {front.halfWidth * 2.0f + 0.02f, 0.16f, 0.12f}, s.Has("chromeBumpers") ? kChrome : kTrim);
  if (s.Has("rallyLamps")) {
    b.Box({0, bumperY + 0.16f, zf + 0.06f}, {0.9f, 0.04f, 0.04f}, kTrim);
    for (float x : {-0.34f, -0.12f, 0.12f, 0.34f}) {
      b.Box({x, bumperY + 0.24f, zf + 0.07f}, {0.17f, 0.17f, 0.07f}, kTrim);
      DiscZ(b, {x, bumperY + 0.24f, zf + 0.108f}, 0.07f, 0.07f, 1.0f, kFrontLamp, 12);
    }
  }

  // Rear: lamps, reverse lamps, bumper, exhaust.
  const float zr = rear.z;
  const CarShape::Lamps& tl = s.taillamps;
  for (float side : {-1.0f, 1.0f}) {
    if (tl.round) {
      DiscZ(b, {side * tl.x, tl.y, zr - 0.012f}, tl.width * 0.5f, tl.height * 0.5f, -1.0f, kBrakeLamp, 12);
      // A smaller second lamp toward the middle. At a width of 0.2 the centres are 0.18 apart and
      // the radii 0.1 and 0.064, which leaves a 16 mm gap.
      DiscZ(b, {side * (tl.x - tl.width * 0.9f), tl.y, zr - 0.012f}, tl.width * 0.32f, tl.height * 0.32f, -1.0f,
            kBrakeLamp, 10);
    } else {
      b.Box({side * tl.x, tl.y, zr + 0.02f}, {tl.width, tl.height, 0.07f}, kBrakeLamp);
    }
    // The minimum of 0.16 keeps the left and right lamps apart: at 0.12 wide they still end 0.1
    // from the centre line.
    b.Box({side * std::max(0.16f, tl.x - tl.width * 0.5f - 0.1f), tl.y - tl.height * 0.2f, zr + 0.02f},
          {0.12f, std::max(0.05f, tl.height * 0.5f), 0.065f}, kReverseLamp);
  }
  b.Box({0, rear.bottom + 0.1f, zr - 0.02f}, {rear.halfWidth * 2.0f + 0.02f, 0.16f, 0.12f},
        s.Has("chromeBumpers") ? kChrome : kTrim);
  float exhaustX = s.Has("twinExhaust") ? 0.3f : 0.5f;
  for (float side : s.Has("twinExhaust") ? std::vector<float>{-1.0f, 1.0f} : std::vector<float>{1.0f}) {
    Vec at(side * exhaustX, rear.bottom + 0.03f, zr - 0.04f);
    DiscZ(b, at, 0.045f, 0.045f, -1.0f, kChrome, 10);
    b.Box({at.x, at.y, at.z + 0.15f}, {0.09f, 0.09f, 0.3f}, kTrim);
  }

  // Wing on posts.
  if (s.wing.present) {
    const CarShape::Wing& w = s.wing;
    CarShape::Station at = s.At(w.z);
    b.Box({0, w.y, w.z}, {w.span, 0.04f, w.chord}, kPaint1);
    for (float side : {-1.0f, 1.0f}) {
      b.Box({side * w.span * 0.5f, w.y + 0.02f, w.z}, {0.025f, 0.16f, w.chord + 0.04f}, kPaint1);
      // The post spans from the hull's top to the wing, so the wing must sit above the body at
      // this z.
      b.Box({side * w.span * 0.32f, (w.y + at.top) * 0.5f, w.z}, {0.04f, w.y - at.top, 0.08f}, kTrim);
    }
  }

  // Small details.
  if (s.Has("roofRails") && c.present && !c.open) {
    for (float side : {-1.0f, 1.0f}) {
      b.Box({side * c.roofHalfWidth * 0.82f, c.roof + 0.04f, (c.roofFront + c.roofRear) * 0.5f},
            {0.04f, 0.04f, (c.roofFront - c.roofRear) * 0.92f}, kTrim);
    }
  }
  if (s.Has("roofVent") && c.present && !c.open) {
    b.Box({0, c.roof + 0.03f, c.roofFront - 0.25f}, {0.3f, 0.06f, 0.22f}, kTrim);
  }
  if (s.Has("hoodScoop")) {
    float z = c.present ? c.front + 0.45f : front.z - 0.8f;
    CarShape::Station at = s.At(z);
    b.Box({0, at.top + 0.03f, z}, {0.5f, 0.08f, 0.5f}, kPaint0);
    b.Box({0, at.top + 0.045f, z + 0.251f}, {0.42f, 0.05f, 0.01f}, kTrim);
  }
  if (s.Has("mudFlaps")) {
    for (float z : {axle - r - 0.14f, -axle - r - 0.14f}) {
      CarShape::Station at = s.At(z);
      for (float side : {-1.0f, 1.0f}) {
        b.Box({side * (at.halfWidth - 0.12f), at.bottom - 0.08f, z}, {0.24f, 0.2f, 0.015f}, kTrim);
      }
    }
  }
  if (s.Has("sideIntakes")) {
    for (float side : {-1.0f, 1.0f}) {
      // The front edge is z0, and z1 is the rear one, just ahead of the rear wheel: -0.5 and -0.83
      // for an axle at 1.25 and a radius of 0.3.
      float z0 = -axle + r + 0.45f, z1 = -axle + r + 0.12f;
      CarShape::Station at = s.At((z0 + z1) * 0.5f);
      float x = side * (at.halfWidth + 0.008f), y0 = at.bottom + 0.18f, y1 = at.top - 0.12f;
      b.Polygon({{x, y0, z0}, {x, y1, z0 - 0.12f}, {x, y1, z1}, {x, y0, z1}}, {side, 0, 0}, kTrim);
    }
  }
  if (s.Has("stripes")) {
    // Two accent stripes over the bonnet, roof and tail.
    for (float x : {-0.2f, 0.2f}) {
      for (size_t i = 0; i + 1 < s.body.size(); ++i) {
        const CarShape::Station& a = s.body[i];
        const CarShape::Station& d = s.body[i + 1];
        // Skips a span that lies fully under a closed cabin, with 1 cm of slack, since the roof
        // gets its own quad below. With the cabin from 0.6 to -1.0, the span 0.6 to -0.2 is
        // skipped but 0.8 to -0.2 is drawn.
        if (c.present && !c.open && a.z <= c.front + 0.01f && d.z >= c.rear - 0.01f) continue;
        b.Quad({x - 0.09f, a.top + 0.004f, a.z}, {x + 0.09f, a.top + 0.004f, a.z}, {x + 0.09f, d.top + 0.004f, d.z},
               {x - 0.09f, d.top + 0.004f, d.z}, {0, 1, 0}, kPaint1);
      }
      if (c.present && !c.open) {
        b.Quad({x - 0.09f, c.roof + 0.004f, c.roofFront}, {x + 0.09f, c.roof + 0.004f, c.roofFront},
               {x + 0.09f, c.roof + 0.004f, c.roofRear}, {x - 0.09f, c.roof + 0.004f, c.roofRear}, {0, 1, 0}, kPaint1);
      }
    }
  }
  if (s.Has("numberRoundel")) {
    for (float side : {-1.0f, 1.0f}) {
      CarShape::Station at = s.At(0.15f);
      float x = side * (at.halfWidth + 0.008f), y = (at.bottom + at.top) * 0.5f + 0.05f;
      std::vector<Vec> disc;
      for (int i = 0; i < 12; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / 12.0f;
        disc.emplace_back(x, y + std::sin(a) * 0.2f, 0.15f + std::cos(a) * 0.2f);
      }
      b.Polygon(disc, {side, 0, 0}, kPaint1);
    }
  }
}

// A wheel in its own space: tyre, sidewall, rim in the rim paint with dark slots between the spokes, hub.
void WheelMesh(const CarShape& s, float outer, CarPart& part) {
  // The sign in outer, +1 or -1, points away from the car and mirrors the x offsets below.
  MeshBuilder b(part);
  float r = s.wheelRadius, hw = s.tyreWidth * 0.5f, rim = r * 0.66f;
  float xo = outer * hw, xi = -outer * hw;
  // For a left wheel xi is larger than xo, hence min and max. The outer end gets an empty cap name
  // because the sidewall, rim, slots and hub below make up that face.
  b.CylinderX({0, 0, 0}, std::min(xi, xo), std::max(xi, xo), r, 18, kTyre, outer > 0 ? kTyre : "",
              outer > 0 ? "" : kTyre);
  b.ArcX(xo, {0, 0, 0}, rim, r, 0.0f, 360.0f, 18, outer, kTyre);
  std::vector<Vec> disc;
  for (int i = 0; i < 18; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / 18.0f;
    // Rim, slots and hub lie 4, 7 and 10 mm outside the sidewall, so each layer shows over the one
    // beneath.
    disc.emplace_back(xo + outer * 0.004f, std::sin(a) * rim, std::cos(a) * rim);
  }
  b.Polygon(disc, {outer, 0, 0}, kPaint2);
  for (int k = 0; k < 5; ++k) {
    // Five slots of 44 degrees every 72 leave spokes of 28: the first slot runs from 14 to 58, the
    // next starts at 86.
    float a0 = static_cast<float>(k) * 72.0f + 14.0f;
    b.ArcX(xo + outer * 0.007f, {0, 0, 0}, rim * 0.34f, rim * 0.86f, a0, a0 + 44.0f, 3, outer, kTrim);
  }
  b.ArcX(xo + outer * 0.01f, {0, 0, 0}, 0.0f, rim * 0.18f, 0.0f, 360.0f, 8, outer, kChrome);
}

// The spare lies flat with its axle along Y, and only its upper face is dressed: sidewall at hw,
// rim 4 mm above it, hub from 5 mm up.
void SpareMesh(const CarShape& s, CarPart& part) {
  MeshBuilder b(part);
  float r = s.wheelRadius, hw = s.tyreWidth * 0.5f;
  b.CylinderY({0, 0, 0}, -hw, hw, r, 18, kTyre, kTyre, "");
  std::vector<Vec> disc;
  for (int i = 0; i < 18; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / 18.0f;
    disc.emplace_back(std::cos(a) * r * 0.66f, hw + 0.004f, std::sin(a) * r * 0.66f);
  }
  b.Polygon(disc, {0, 1, 0}, kPaint2);
  std::vector<Vec> ring;  // the sidewall as a polygon under the rim
  for (int i = 0; i < 18; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / 18.0f;
    ring.emplace_back(std::cos(a) * r, hw, std::sin(a) * r);
  }
  b.Polygon(ring, {0, 1, 0}, kTyre);
  b.Box({0, hw + 0.02f, 0}, {0.08f, 0.03f, 0.08f}, kChrome);
}

// The pop-up lamps, folded flat: pods hinged at their rear edge, lenses on the underside that face
// forward once the pods turn up.
void PopUpMesh(const CarShape& s, CarPart& part) {
  MeshBuilder b(part);
  const CarShape::PopUp& p = s.popUp;
  for (float side : {-1.0f, 1.0f}) {
    float x = side * p.x;
    // The hinge is the origin: the pod reaches from y 0 down to -0.09 and forward from z 0, so
    // turning the part about X lifts its front. The lens lies 4 mm below the pod's underside.
    b.Box({x, -0.045f, p.length * 0.5f}, {p.width, 0.09f, p.length}, kPaint0);
    b.Quad({x - p.width * 0.42f, -0.094f, p.length * 0.12f}, {x + p.width * 0.42f, -0.094f, p.length * 0.12f},
           {x + p.width * 0.42f, -0.094f, p.length * 0.88f}, {x - p.width * 0.42f, -0.094f, p.length * 0.88f},
           {0, -1, 0}, kFrontLamp);
  }
}

// Subtracts, because positions are stored relative to the part's translation: with the rear axle
// at -1.25, a point at z -1.25 becomes 0. Normals do not change under a move.
void Shift(CarPart& part, Vec by) {
  for (Vec& p : part.positions) p = p - by;
}

}  // namespace

// Builds one skin of the shape; an index past the skins throws std::out_of_range. Parts come out
// as body, four wheels, then the spare and the lamp pivot if the shape has them.
CarAsset CarBuilder::Build(const CarShape& shape, size_t skinIndex) {
  const CarShape::Skin& skin = shape.skins.at(skinIndex);
  CarAsset asset;
  asset.name = skin.name;
  asset.materials = Materials(skin);
  const float axle = shape.wheelbase * 0.5f, r = shape.wheelRadius;

  // The body's origin is the rear axle: the car turns about it.
  CarPart body;
  body.name = "Body";
  body.translation = {0.0f, 0.0f, -axle};
  Body(shape, body);
  // Must follow Body, which places everything in car coordinates; the translation then puts the
  // points back where they were modelled.
  Shift(body, body.translation);
  asset.parts.push_back(std::move(body));

  const float x = shape.track * 0.5f;
  // Front left, front right, rear left, rear right, which fixes the numbers in Wheel0 to Wheel3.
  // Height r sets the tyre on the ground.
  const Vec places[4] = {{-x, r, axle}, {x, r, axle}, {-x, r, -axle}, {x, r, -axle}};
  for (int i = 0; i < 4; ++i) {
    CarPart wheel;
    wheel.name = "Wheel" + std::to_string(i);
    wheel.translation = places[i];
    WheelMesh(shape, places[i].x < 0 ? -1.0f : 1.0f, wheel);
    asset.parts.push_back(std::move(wheel));
  }
  if (shape.spare) {
    CarPart spare;
    spare.name = "Wheel4";
    spare.translation = shape.sparePosition;
    SpareMesh(shape, spare);
    asset.parts.push_back(std::move(spare));
  }
  if (shape.popUp.present) {
    CarPart pivot;
    pivot.name = "LightPivot";
    // Both pods share this pivot at x 0, their sideways offsets being in the mesh, so they turn
    // together.
    pivot.translation = {0.0f, shape.popUp.y, shape.popUp.z};
    PopUpMesh(shape, pivot);
    asset.parts.push_back(std::move(pivot));
  }
  return asset;
}

}  // namespace vk::content
