/*
 * Builds the plants, stones and small ground cover of a map as coloured geometry appended to a
 * mesh buffer. The three Scenery entry points pick a builder from the land's look, vary its
 * colours and pass the caller's generator down to the helpers, which add cones, blobs, boxes and
 * single triangles. That generator is the shared state: shapes depend on the order of draws, so
 * adding, removing or moving one changes whatever is built after it. Plants and rocks take a `far`
 * flag that swaps in simpler shapes, often by returning early. Geometry goes to the Ground slot,
 * except the glowing pieces of lava lands, which go to Glow.
 */
#include "content/maps/scenery.h"

// Index
//   Helpers   colours, thin two-sided shapes
//   Plants    spruce, pine, beech and birch, shrubs, desert plants, dead wood
//   Rocks     boulders, rock pillars, chalk, ice, lava rock with glowing cracks
//   Cover     flowers, ferns, leaves, dry and green grass, snow mounds, embers

#include <algorithm>
#include <cmath>

namespace vk::content {

using engine::Color;
using engine::Vector3;

namespace {

constexpr float kPi = 3.14159265f;

// ---------------------------------------------------------------- Helpers

Color Mix(Color a, Color b, float t) {
  // The clamp keeps the result between the two colours even when the caller's weight leaves 0 to
  // 1. With a = 0.2, b = 0.6 and t = 0.75 a channel becomes 0.5.
  t = std::clamp(t, 0.0f, 1.0f);
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f);
}

// Scales the three channels and sets alpha to 1. Nothing is clamped here, so a factor above 1 can
// push a channel past 1: 0.93 shaded by 1.12 gives about 1.04.
Color Shade(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, 1.0f); }

// A triangle seen from both sides (blades, petals, leaves standing up).
void TwoSided(MeshBuffer& m, int slot, Vector3 a, Vector3 b, Vector3 c, Color ca, Color cb, Color cc) {
  // The normal follows from the corner order and belongs to the whole triangle, so the three
  // corners must not lie on one line.
  Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
  uint32_t i = m.Vertex(a, n, ca), j = m.Vertex(b, n, cb), k = m.Vertex(c, n, cc);
  m.Triangle(slot, i, j, k);
  // The back needs its own three vertices because a vertex holds a single normal, here the
  // opposite one. The corners are then listed in reverse order so that this copy faces the other
  // way.
  uint32_t i2 = m.Vertex(a, -n, ca), j2 = m.Vertex(b, -n, cb), k2 = m.Vertex(c, -n, cc);
  m.Triangle(slot, i2, k2, j2);
}

// A flat quad lying on the ground, facing up (leaves, ash, patches of snow).
void Flat(MeshBuffer& m, int slot, Vector3 centre, float half, float yaw, Color c, const Scenery::GroundHeight& ground) {
  Vector3 corners[4];
  const float ca = std::cos(yaw), sa = std::sin(yaw);
  const float dx[4] = {-1, -1, 1, 1}, dz[4] = {-1, 1, 1, -1};
  for (int k = 0; k < 4; ++k) {
    // Turns the corner by `yaw` so that local +Z points along (sin, cos), the same convention as
    // the directions used by the plants. With yaw at a quarter turn and half = 0.2, the corner
    // (-1,-1) lands at x - 0.2, z + 0.2.
    float x = centre.x + (dx[k] * ca + dz[k] * sa) * half, z = centre.z + (-dx[k] * sa + dz[k] * ca) * half;
    // Each corner takes its own ground height, so the quad follows a slope, and centre.y is not
    // used. The 4 cm lift keeps it from coinciding with the ground surface.
    corners[k] = Vector3(x, ground(x, z) + 0.04f, z);
  }
  Vector3 up(0, 1, 0);
  uint32_t a = m.Vertex(corners[0], up, c), b = m.Vertex(corners[1], up, c), d = m.Vertex(corners[2], up, c),
           e = m.Vertex(corners[3], up, c);
  // Seen from above with +X right and +Z forward, (-,-) (-,+) (+,+) (+,-) runs clockwise.
  m.Quad(slot, a, b, d, e);
}

// A tuft of `blades` thin blades leaning out from `p`.
void Tuft(MeshBuffer& m, Random& rng, Vector3 p, float height, int blades, Color base, Color tip) {
  for (int i = 0; i < blades; ++i) {
    float a = rng.Range(0, 2 * kPi), lean = rng.Range(0.1f, 0.35f) * height;
    float h = height * rng.Range(0.7f, 1.1f);
    // Perpendicular to the lean direction (sin a, cos a), so the blade shows its full 10 cm foot
    // across the way it bends.
    Vector3 side(std::cos(a) * 0.05f, 0, -std::sin(a) * 0.05f);
    Vector3 top = p + Vector3(std::sin(a) * lean, h, std::cos(a) * lean);
    TwoSided(m, Ground, p - side, p + side, top, base, base, tip);
  }
}

// ---------------------------------------------------------------- Plants

void Spruce(MeshBuffer& m, const LandLook& l, Random& rng, Vector3 p, float scale, bool far, Color foliage, Color trunk) {
  // Height and width are drawn before the `far` test, so from the same generator state the near
  // and far trees have the same size. Draws made after the tree still differ, since the far one
  // skips those of the tiers.
  const float h = rng.Range(7.0f, 14.0f) * scale;
  const float w = h * rng.Range(0.2f, 0.27f);
  // A snow line at or below zero counts as snow everywhere; the position of the single tree is not
  // looked at.
  const bool snowy = l.snowLine <= 0.0f;
  if (far) {
    // One four-sided cone from the ground to the full height stands for trunk and tiers together,
    // slightly wider than the lowest tier's nominal radius.
    m.Cone(Ground, p, w * 1.05f, 0, h, 4, Shade(foliage, 0.8f), snowy ? Mix(foliage, l.snow, 0.6f) : foliage);
    return;
  }
  m.Cone(Ground, p, 0.22f * scale, 0.15f * scale, h * 0.3f, 5, trunk, trunk);
  // Tiers of branches, each narrower, the lower ones darker; by a snowy land their tops carry snow.
  const int tiers = 4;
  for (int t = 0; t < tiers; ++t) {
    float f = static_cast<float>(t) / tiers;
    // Tiers overlap so that no gap shows between them. For h = 10 the first runs from 1.4 to 5.6,
    // the second starts at 3.4, and the last runs from 7.4 to 10.4, a little above h. The trunk
    // ends at 3.0, hidden inside the first tier.
    float base = h * (0.14f + 0.2f * static_cast<float>(t));
    float radius = w * (1.0f - 0.2f * static_cast<float>(t)) * rng.Range(0.92f, 1.08f);
    float height = h * (0.42f - 0.04f * static_cast<float>(t));
    Color low = Shade(foliage, 0.7f + 0.12f * f), top = snowy ? Mix(foliage, l.snow, 0.75f) : Shade(foliage, 1.05f + 0.1f * f);
    m.Cone(Ground, p + Vector3(0, base, 0), radius, 0, height, 7, low, top);
  }
}

void Pine(MeshBuffer& m, Random& rng, Vector3 p, float scale, bool far, Color foliage, Color trunk) {
  const float h = rng.Range(12.0f, 19.0f) * scale;
  const float lean = rng.Range(-0.04f, 0.04f) * h;
  m.Cone(Ground, p, 0.3f * scale, 0.14f * scale, h * 0.78f, far ? 3 : 6, Shade(trunk, 0.9f), Shade(trunk, 1.25f));
  // The trunk cone stands straight; the lean only shifts the crown, by at most 4% of the height in
  // X and half that in Z. This is less than the crown's own reach, so it still covers the trunk's
  // end.
  Vector3 crown = p + Vector3(lean, h * 0.78f, lean * 0.5f);
  if (far) {
    m.Blob(Ground, crown, Vector3(h * 0.2f, h * 0.11f, h * 0.2f), rng.Next(), 0.3f, foliage);
    return;
  }
  // An umbrella of clumps round the top, and a few lower branches.
  const int clumps = rng.Int(3, 5);
  for (int i = 0; i < clumps; ++i) {
    // Clumps are spread evenly round the circle and then jittered. Even with five of them the
    // spacing is about 1.26 radians, more than the largest jitter of 0.8, so they keep their order
    // round the trunk.
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(clumps) + rng.Range(0, 0.8f);
    float r = h * rng.Range(0.07f, 0.14f);
    Vector3 c = crown + Vector3(std::sin(a) * r, rng.Range(-0.05f, 0.06f) * h, std::cos(a) * r);
    m.Blob(Ground, c, Vector3(h * 0.12f, h * 0.07f, h * 0.12f), rng.Next(), 0.5f, Shade(foliage, rng.Range(0.85f, 1.15f)), i == 0);
  }
  for (int i = 0; i < 2; ++i) {
    float a = rng.Range(0, 2 * kPi);
    Vector3 base = p + Vector3(0, h * rng.Range(0.5f, 0.65f), 0);
    // The box is centred 0.08 h out with a half length of 0.08 h, so it runs from the trunk's axis
    // to 0.16 h, where the next blob closes its end.
    m.Box(Ground, base + Vector3(std::sin(a), 0.1f, std::cos(a)) * (h * 0.08f), {0.05f * scale, 0.05f * scale, h * 0.08f}, a, trunk);
    m.Blob(Ground, base + Vector3(std::sin(a), 0.15f, std::cos(a)) * (h * 0.16f), Vector3(h * 0.07f, h * 0.04f, h * 0.07f),
           rng.Next(), 0.5f, Shade(foliage, 0.9f));
  }
}

void Broadleaf(MeshBuffer& m, const LandLook& l, Random& rng, Vector3 p, float scale, bool far, Color trunk) {
  // Autumn: each tree its own hue, from gold to crimson; one in six a white birch with yellow leaves.
  static const float hues[5][3] = {{0.86f, 0.36f, 0.07f}, {0.93f, 0.63f, 0.12f}, {0.72f, 0.15f, 0.06f},
                                   {0.58f, 0.52f, 0.14f}, {0.8f, 0.25f, 0.1f}};
  const bool birch = rng.Chance(0.17f);
  // The hue is drawn for a birch as well, although it is not used there, so both kinds of tree
  // have consumed the same number of draws up to this point.
  const float* hue = hues[rng.Int(0, 4)];
  // Starts from the land's own foliage colour rather than the varied shade made in Plant; four
  // fifths of the result come from the autumn hue, one fifth from the land.
  Color crown = birch ? Color(0.93f, 0.8f, 0.2f) : Mix(l.foliage, Color(hue[0], hue[1], hue[2]), 0.8f);
  Color bark = birch ? Color(0.88f, 0.87f, 0.82f) : trunk;
  const float h = rng.Range(birch ? 8.0f : 7.0f, birch ? 13.0f : 12.0f) * scale;
  const float girth = (birch ? 0.18f : 0.3f) * scale;
  m.Cone(Ground, p, girth, girth * 0.6f, h * 0.55f, far ? 3 : 6, bark, Shade(bark, 0.9f));
  if (far) {
    m.Blob(Ground, p + Vector3(0, h * 0.64f, 0), Vector3(h * 0.32f, h * 0.3f, h * 0.32f), rng.Next(), 0.2f, crown);
    return;
  }
  if (birch) {
    // Dark marks on the white bark.
    for (int i = 0; i < 3; ++i) {
      // The half width is 2% more than the trunk's foot radius, so the ends of the box stand out
      // of the bark as short marks while its middle stays hidden inside.
      m.Box(Ground, p + Vector3(0, h * rng.Range(0.1f, 0.5f), 0), {girth * 1.02f, 0.05f, girth * 0.5f}, rng.Range(0, kPi),
            Color(0.15f, 0.14f, 0.13f));
    }
  }
  const int blobs = birch ? 2 : rng.Int(3, 4);
  const float spread = birch ? 0.12f : 0.22f;
  for (int i = 0; i < blobs; ++i) {
    float a = rng.Range(0, 2 * kPi);
    Vector3 c = p + Vector3(std::sin(a) * h * spread * rng.Range(0.3f, 1.0f), h * rng.Range(0.58f, 0.78f),
                            std::cos(a) * h * spread * rng.Range(0.3f, 1.0f));
    // Birch blobs are smaller but stretched to 1.5 times their radius upward, giving a slender
    // crown; the others are wider and slightly flattened.
    float r = h * (birch ? rng.Range(0.15f, 0.2f) : rng.Range(0.2f, 0.28f));
    m.Blob(Ground, c, Vector3(r, r * (birch ? 1.5f : 0.85f), r), rng.Next(), 0.45f, Shade(crown, rng.Range(0.82f, 1.12f)), i == 0);
  }
  // Two branches reaching into the crown.
  for (int i = 0; i < 2; ++i) {
    float a = rng.Range(0, 2 * kPi);
    // Centred 0.08 h from the axis with a half length of 0.12 h, the branch reaches from 0.04 h
    // behind the axis to 0.2 h in front, so it passes through the trunk's top and cannot appear
    // detached.
    m.Box(Ground, p + Vector3(std::sin(a) * h * 0.08f, h * 0.55f, std::cos(a) * h * 0.08f), {girth * 0.35f, girth * 0.35f, h * 0.12f},
          a, bark);
  }
}

void Shrub(MeshBuffer& m, const LandLook& l, Random& rng, Vector3 p, float scale, bool far, Color foliage) {
  const float h = rng.Range(1.0f, 2.6f) * scale;
  const int blobs = far ? 1 : rng.Int(2, 4);
  for (int i = 0; i < blobs; ++i) {
    Vector3 off = i == 0 ? Vector3::Zero() : Vector3(rng.Range(-0.7f, 0.7f) * h, 0, rng.Range(-0.7f, 0.7f) * h);
    float r = h * (i == 0 ? 0.7f : rng.Range(0.35f, 0.55f));
    // The centre sits at 0.55 r while the half height is 0.7 r, so the lowest 0.15 r is below the
    // foot point and the shrub does not hover on slightly uneven ground.
    m.Blob(Ground, p + off + Vector3(0, r * 0.55f, 0), Vector3(r, r * 0.7f, r), rng.Next(), 0.5f,
           Shade(foliage, rng.Range(0.8f, 1.12f)), !far && i == 0);
  }
  // Gorse on the sea cliffs flowers yellow.
  if (!far && l.hasWater && rng.Chance(0.5f)) {
    for (int i = 0; i < 6; ++i) {
      Vector3 d(rng.Range(-1, 1), rng.Range(0.2f, 0.8f), rng.Range(-1, 1));
      m.Box(Ground, p + Vector3(d.x * h * 0.55f, h * d.y * 0.9f + 0.15f, d.z * h * 0.55f), {0.09f, 0.09f, 0.09f}, rng.Range(0, kPi),
            Color(0.98f, 0.84f, 0.15f));
    }
  }
}

void Desert(MeshBuffer& m, Random& rng, Vector3 p, float scale, bool far, Color foliage) {
  if (rng.Chance(0.6f)) {
    // A dry bush: a low grey-green mound.
    float r = rng.Range(0.6f, 1.4f) * scale;
    // Like the shrubs, the mound is sunk a little: its centre is at 0.4 r and its half height is
    // 0.55 r.
    m.Blob(Ground, p + Vector3(0, r * 0.4f, 0), Vector3(r, r * 0.55f, r), rng.Next(), 0.6f, Shade(Mix(foliage, Color(0.6f, 0.55f, 0.4f), 0.4f), rng.Range(0.85f, 1.1f)), !far);
    return;
  }
  // A column cactus with an arm or two.
  const float h = rng.Range(2.5f, 5.5f) * scale;
  const float r = 0.22f * scale;
  Color green = Shade(foliage, rng.Range(0.85f, 1.1f));
  m.Cone(Ground, p, r, r * 0.85f, h, far ? 4 : 7, Shade(green, 0.85f), green);
  if (far) return;
  // Rounds off the column; the blob's radius equals the cone's top radius, so the two join without
  // a step.
  m.Blob(Ground, p + Vector3(0, h, 0), Vector3(r * 0.85f, r * 0.6f, r * 0.85f), rng.Next(), 0.1f, green);
  const int arms = rng.Int(1, 2);
  for (int i = 0; i < arms; ++i) {
    // The angle covers only half a turn, on the +X side. The sign flips the second arm to the -X
    // side, so the two do not both grow from the same half of the column.
    float side = i == 0 ? 1.0f : -1.0f;
    float a = rng.Range(0, kPi);
    Vector3 dir(std::sin(a) * side, 0, std::cos(a) * side);
    float y = h * rng.Range(0.35f, 0.6f);
    Vector3 elbow = p + dir * (r * 3.0f) + Vector3(0, y, 0);
    // The arm reaches from the axis to 3.2 r, just past the elbow at 3 r, and the upright part
    // starts 0.6 r below the elbow, within the arm's half thickness of 0.7 r. The corner is
    // therefore closed. atan2 recovers the yaw after the sign flip; using `a` alone would miss it.
    m.Box(Ground, p + dir * (r * 1.6f) + Vector3(0, y, 0), {r * 0.7f, r * 0.7f, r * 1.6f}, std::atan2(dir.x, dir.z), green);
    m.Cone(Ground, elbow - Vector3(0, r * 0.6f, 0), r * 0.7f, r * 0.6f, h * rng.Range(0.25f, 0.4f), 6, green, green);
  }
}

void Deadwood(MeshBuffer& m, Random& rng, Vector3 p, float scale, bool far, Color trunk) {
  Color wood = Shade(trunk, rng.Range(0.6f, 1.0f));
  if (rng.Chance(0.25f)) {
    // A fallen trunk, charred.
    float len = rng.Range(3.0f, 7.0f) * scale, a = rng.Range(0, kPi);
    // The lift equals the box's half height, so the trunk's underside rests exactly at the foot
    // point.
    m.Box(Ground, p + Vector3(0, 0.18f * scale, 0), {0.2f * scale, 0.18f * scale, len * 0.5f}, a, Shade(wood, 0.7f));
    return;
  }
  const float h = rng.Range(4.0f, 9.0f) * scale;
  m.Cone(Ground, p, 0.26f * scale, 0.05f * scale, h, far ? 3 : 6, wood, Shade(wood, 1.3f));
  if (far) return;
  const int branches = rng.Int(2, 4);
  for (int b = 0; b < branches; ++b) {
    float a = rng.Range(0, 2 * kPi);
    float y = h * rng.Range(0.35f, 0.8f);
    float len = h * rng.Range(0.12f, 0.22f);
    Vector3 base = p + Vector3(0, y, 0);
    // Each branch rises outward: a thin box turned toward its direction and lifted at its far end.
    Vector3 tip = base + Vector3(std::sin(a) * len, len * 0.7f, std::cos(a) * len);
    // Two crossing triangles share the tip, one with an upright root edge and one with a level
    // root edge. A single triangle would vanish when seen edge on.
    TwoSided(m, Ground, base + Vector3(0, -0.06f, 0), base + Vector3(0, 0.06f, 0), tip, wood, wood, Shade(wood, 1.2f));
    TwoSided(m, Ground, base + Vector3(0.05f, 0, -0.05f), base + Vector3(-0.05f, 0, 0.05f), tip, wood, wood, Shade(wood, 1.2f));
  }
}

// ---------------------------------------------------------------- Rocks

void Boulder(MeshBuffer& m, Random& rng, Vector3 p, float size, Color c, bool far, float flat = 0.6f) {
  // Half sunk, flatter than tall, lighter on top (the blob's own shading).
  m.Blob(Ground, p + Vector3(0, size * 0.12f, 0), Vector3(size, size * flat * rng.Range(0.8f, 1.2f), size * rng.Range(0.7f, 1.05f)),
         rng.Next(), far ? 0.5f : 0.75f, c, !far && size > 0.9f);
}

// Builds from the bottom up: `y` and `radius` carry the top of one drum to the foot of the next,
// and after the loop they place the cap.
void Pillar(MeshBuffer& m, const LandLook& l, Random& rng, Vector3 p, float size, bool far) {
  // Stacked drums of banded rock narrowing upward, a wider cap rock on top.
  const int drums = far ? 2 : rng.Int(3, 5);
  float radius = size * rng.Range(0.7f, 1.0f);
  // The lowest drum starts half a metre under the foot point so that its flat base stays buried on
  // uneven ground.
  float y = -0.5f;
  for (int d = 0; d < drums; ++d) {
    // Far pillars have two drums instead of three to five, so each is made 1.8 times taller. On
    // average that gives 4.5 times `size`, close to the 5 of a near pillar, and the skyline
    // changes little between the two.
    float height = size * rng.Range(0.9f, 1.6f) * (far ? 1.8f : 1.0f);
    float top = radius * rng.Range(0.72f, 0.92f);
    Color band = d % 2 == 0 ? Shade(l.rock, rng.Range(0.85f, 1.0f)) : Shade(l.rock2, rng.Range(0.9f, 1.05f));
    m.Cone(Ground, p + Vector3(0, y, 0), radius, top, height, far ? 5 : 8, Shade(band, 0.85f), band);
    y += height;
    // The next drum starts up to 12% wider than the top it stands on, which leaves a small ledge
    // between the bands.
    radius = top * rng.Range(1.0f, 1.12f);
  }
  // The cap overhangs the last radius by about a third. Its centre is 0.15 `size` above the top
  // and its half height is 0.35, so it sinks 0.2 into the drum and leaves no gap.
  m.Blob(Ground, p + Vector3(0, y + size * 0.15f, 0), Vector3(radius * 1.35f, size * 0.35f, radius * 1.25f), rng.Next(), 0.5f,
         Shade(l.rock2, 0.8f), !far);
}

void Shards(MeshBuffer& m, Random& rng, Vector3 p, float size, Color c, bool far) {
  // Upright, sharp-edged pieces leaning apart: ice or chalk.
  const int count = far ? 2 : rng.Int(3, 5);
  for (int i = 0; i < count; ++i) {
    float a = rng.Range(0, 2 * kPi), r = size * rng.Range(0.0f, 0.6f);
    float s = size * rng.Range(0.35f, 0.7f);
    // The centre is 0.6 s above the foot point and the half height at least 1.0 s, so every piece
    // goes at least 0.4 s into the ground, and the taller ones deeper.
    m.Blob(Ground, p + Vector3(std::sin(a) * r, s * 0.6f, std::cos(a) * r), Vector3(s * 0.45f, s * rng.Range(1.0f, 1.8f), s * 0.4f),
           rng.Next(), 0.35f, Shade(c, rng.Range(0.85f, 1.1f)));
  }
}

// ---------------------------------------------------------------- Cover

Color Hue(Random& rng, const float (*hues)[3], int count) {
  // Int includes both of its ends, hence count - 1. `count` must be at least 1 and no more than
  // the number of rows in the table.
  const float* h = hues[rng.Int(0, count - 1)];
  return Color(h[0], h[1], h[2]);
}

}  // namespace

void Scenery::Plant(MeshBuffer& m, const LandLook& l, Random& rng, Vector3 p, float scale, bool far) {
  // Both shades are drawn before the choice of plant, whether or not the builder uses them:
  // Broadleaf and Deadwood take only the trunk colour.
  Color foliage = Shade(l.foliage, rng.Range(0.8f, 1.15f));
  Color trunk = Shade(l.trunk, rng.Range(0.85f, 1.1f));
  switch (l.plants) {
    case LandLook::Plants::Spruce: Spruce(m, l, rng, p, scale, far, foliage, trunk); break;
    case LandLook::Plants::Pine:
      // A pine forest with a spruce among them now and then.
      if (rng.Chance(0.2f)) Spruce(m, l, rng, p, scale * 0.9f, far, Shade(foliage, 0.9f), trunk);
      else Pine(m, rng, p, scale, far, foliage, trunk);
      break;
    case LandLook::Plants::Beech: Broadleaf(m, l, rng, p, scale, far, trunk); break;
    case LandLook::Plants::Shrub: Shrub(m, l, rng, p, scale, far, foliage); break;
    case LandLook::Plants::Desert: Desert(m, rng, p, scale, far, foliage); break;
    // Shares its branch with the default, so a value without a case of its own also gives dead
    // wood.
    case LandLook::Plants::Deadwood: default: Deadwood(m, rng, p, scale, far, trunk); break;
  }
}

void Scenery::Rock(MeshBuffer& m, const LandLook& l, Random& rng, Vector3 p, float size, float steep, bool far) {
  Color c = Shade(l.rock, rng.Range(0.8f, 1.1f));
  switch (l.rocks) {
    case LandLook::Rocks::Pillar:
      // Pillars need a large stone on fairly level ground. Where either test fails, the code falls
      // through to the ordinary boulder below, so this land still gets its smaller rocks and
      // outcrops.
      if (size > 1.6f && steep < 0.5f) {
        Pillar(m, l, rng, p, size, far);
        return;
      }
      break;
    case LandLook::Rocks::Ice:
    case LandLook::Rocks::Chalk:
      // Six in ten become upright shards a fifth larger than the requested size; the rest go on to
      // the boulder below.
      if (rng.Chance(0.6f)) {
        Shards(m, rng, p, size * 1.2f, c, far);
        return;
      }
      break;
    default: break;
  }
  // A boulder with one or two smaller ones leaning on it; bigger and flatter on steep ground (outcrops).
  const float flat = steep > 0.5f ? 0.45f : 0.65f;
  // A smaller `flat` means a lower rock. With size 2 and steep 0.6 the radius grows to 2.96 but
  // the half height is about 1.33, against 2 and 1.3 on level ground: the outcrop spreads without
  // rising much.
  Boulder(m, rng, p, size * (1.0f + steep * 0.8f), c, far, flat);
  if (far) return;
  // Zero is possible, so some boulders stand alone.
  const int more = rng.Int(0, 2);
  for (int i = 0; i < more; ++i) {
    float a = rng.Range(0, 2 * kPi);
    Vector3 q = p + Vector3(std::sin(a), 0, std::cos(a)) * (size * rng.Range(0.9f, 1.4f));
    Boulder(m, rng, q, size * rng.Range(0.3f, 0.55f), Shade(c, rng.Range(0.9f, 1.1f)), false);
  }
  if (l.rocks == LandLook::Rocks::Lava) {
    // Glowing cracks at the rock's foot: the night's embers read from afar.
    for (int i = 0; i < 3; ++i) {
      float a = rng.Range(0, 2 * kPi);
      Vector3 d(std::sin(a), 0, std::cos(a));
      // Adding 1.5 radians, nearly a quarter turn, lays the crack along the rock's edge instead of
      // pointing away from it.
      m.Box(Glow, p + d * (size * rng.Range(0.9f, 1.3f)) + Vector3(0, 0.02f, 0), {0.06f, 0.05f, size * rng.Range(0.3f, 0.6f)}, a + 1.5f,
            Color(1.0f, 0.42f, 0.08f));
    }
  }
}

// Only the leaves and the glowing pieces ask `ground` for a height; the other cover stands at p.y,
// so the caller must pass a point already on the ground. A cover value without a case adds
// nothing.
void Scenery::Cover(MeshBuffer& m, const LandLook& l, Random& rng, Vector3 p, const GroundHeight& ground) {
  switch (l.cover) {
    case LandLook::Cover::Flowers: {
      static const float petals[4][3] = {{0.97f, 0.97f, 0.95f}, {0.98f, 0.85f, 0.15f}, {0.62f, 0.35f, 0.85f}, {0.9f, 0.3f, 0.35f}};
      Tuft(m, rng, p, rng.Range(0.3f, 0.55f), 4, Shade(l.grass, 0.8f), Shade(l.grass2, 1.1f));
      if (rng.Chance(0.7f)) {
        // Drawn once outside the loop, so the flowers of one patch share a colour.
        Color petal = Hue(rng, petals, 4);
        for (int i = 0; i < rng.Int(1, 3); ++i) {
          Vector3 q = p + Vector3(rng.Range(-0.3f, 0.3f), rng.Range(0.3f, 0.5f), rng.Range(-0.3f, 0.3f));
          m.Box(Ground, q, {0.1f, 0.05f, 0.1f}, rng.Range(0, kPi), petal);
        }
      }
      break;
    }
    case LandLook::Cover::Ferns: {
      // Fronds arching out from the middle.
      const int fronds = rng.Int(5, 7);
      const float size = rng.Range(0.6f, 1.1f);
      Color green = Shade(l.foliage, rng.Range(1.1f, 1.5f));
      for (int i = 0; i < fronds; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(fronds) + rng.Range(0, 0.4f);
        Vector3 d(std::sin(a), 0, std::cos(a));
        Vector3 side(d.z * 0.12f, 0, -d.x * 0.12f);
        // Each frond is two triangles meeting at this raised middle. With size 1 it climbs to 0.45
        // at half a metre out, then drops to 0.15 at the tip one metre out, which makes the arch.
        Vector3 mid = p + d * (size * 0.5f) + Vector3(0, size * 0.45f, 0);
        Vector3 tip = p + d * size + Vector3(0, size * 0.15f, 0);
        TwoSided(m, Ground, p + Vector3(0, 0.05f, 0), mid - side, mid + side, Shade(green, 0.7f), green, green);
        TwoSided(m, Ground, mid - side, tip, mid + side, green, Shade(green, 1.1f), green);
      }
      break;
    }
    case LandLook::Cover::Leaves: {
      static const float fall[4][3] = {{0.75f, 0.3f, 0.06f}, {0.85f, 0.55f, 0.12f}, {0.55f, 0.2f, 0.06f}, {0.5f, 0.38f, 0.16f}};
      for (int i = 0; i < rng.Int(2, 4); ++i) {
        // The height left in q does not matter, because Flat takes the height at each corner from
        // `ground`.
        Vector3 q = p + Vector3(rng.Range(-0.8f, 0.8f), 0, rng.Range(-0.8f, 0.8f));
        Flat(m, Ground, q, rng.Range(0.12f, 0.26f), rng.Range(0, kPi), Shade(Hue(rng, fall, 4), rng.Range(0.8f, 1.1f)), ground);
      }
      if (rng.Chance(0.3f)) Tuft(m, rng, p, 0.35f, 3, Shade(l.grass, 0.9f), l.grass2);
      break;
    }
    case LandLook::Cover::DryGrass: {
      if (rng.Chance(0.35f)) {
        Boulder(m, rng, p, rng.Range(0.15f, 0.35f), Shade(l.rock, rng.Range(0.8f, 1.05f)), false);
      } else {
        Tuft(m, rng, p, rng.Range(0.35f, 0.7f), 6, Color(0.62f, 0.52f, 0.3f), Color(0.86f, 0.76f, 0.48f));
      }
      break;
    }
    case LandLook::Cover::Grass: {
      Tuft(m, rng, p, rng.Range(0.35f, 0.6f), 5, Shade(l.grass, 0.8f), Shade(l.grass2, 1.15f));
      if (rng.Chance(0.2f)) Boulder(m, rng, p + Vector3(0.4f, 0, 0), rng.Range(0.15f, 0.3f), Shade(l.rock, 1.1f), false);
      break;
    }
    case LandLook::Cover::Snow: {
      // Mounds of drifted snow and a stick of a young tree poking out.
      float r = rng.Range(0.4f, 1.0f);
      // Centred on the ground point, so the lower half is buried and only a low drift of about
      // 0.35 r shows.
      m.Blob(Ground, p, Vector3(r, r * 0.35f, r * 0.8f), rng.Next(), 0.3f, Shade(l.snow, rng.Range(0.92f, 1.0f)));
      if (rng.Chance(0.25f)) m.Cone(Ground, p, 0.04f, 0.0f, rng.Range(0.6f, 1.2f), 3, l.trunk, l.trunk);
      break;
    }
    case LandLook::Cover::Embers: {
      Boulder(m, rng, p, rng.Range(0.15f, 0.4f), Shade(l.rock, rng.Range(0.7f, 1.0f)), false);
      // About 12% of the spots get a fissure. The second chance is drawn only for the others, so
      // sparks appear at 0.88 times 0.35, about 31%, and the remaining 57% are a plain stone.
      if (rng.Chance(0.12f)) {
        // A glowing fissure winding across the ash: what the night shows of the land beyond the road.
        float a = rng.Range(0, kPi);
        Vector3 q = p;
        for (int i = 0; i < 4; ++i) {
          // The heading accumulates, so each piece turns at most 0.6 radians from the one before
          // and the line bends without sharp breaks.
          a += rng.Range(-0.6f, 0.6f);
          float len = rng.Range(0.8f, 1.6f);
          Vector3 d(std::sin(a), 0, std::cos(a));
          Vector3 mid = q + d * (len * 0.5f);
          m.Box(Glow, Vector3(mid.x, ground(mid.x, mid.z) + 0.02f, mid.z), {0.07f, 0.04f, len * 0.5f}, a, Color(1.0f, 0.4f, 0.07f));
          // Moves to the end of this piece, where the next one begins. Only x and z matter, since
          // each box takes its height from the ground under its middle.
          q = q + d * len;
        }
      } else if (rng.Chance(0.35f)) {
        for (int i = 0; i < rng.Int(1, 3); ++i) {
          Vector3 q = p + Vector3(rng.Range(-0.6f, 0.6f), 0.03f, rng.Range(-0.6f, 0.6f));
          m.Box(Glow, Vector3(q.x, ground(q.x, q.z) + 0.03f, q.z), {0.05f, 0.03f, 0.05f}, rng.Range(0, kPi), Color(1.0f, 0.45f, 0.1f));
        }
      }
      break;
    }
  }
}

}  // namespace vk::content
