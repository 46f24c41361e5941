/*
 * Works out the height of the ground around a road from the road's own samples. The constructor
 * prepares everything once: a copy of the road lengthened at both ends, a grid of its segments,
 * and anchors that each describe a tilted plane of hillside. The queries only read that data: they
 * find the nearest segment, shape the ground close to it, and mix in the anchors' planes and noise
 * further out. Ground joins the two scales, passing from Height near the road to Far's coarser
 * mountains.
 */
#include "content/maps/terrain_field.h"

#include <algorithm>
#include <cmath>

namespace vk::content {
namespace {

constexpr float kSegmentCell = 24.0f;
constexpr float kAnchorCell = 40.0f;
constexpr float kSigma = 38.0f;
constexpr int kAnchorStep = 4;  // every 4th road sample anchors the natural slope

// Clamping first gives exactly 0 or 1 outside the range, so callers may pass distances beyond
// either end of a blend.
float SmoothStep(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

// Needs at least two road samples, because each end is extended along its last two. The road is
// also kept by reference for DropBeside, so it must outlive the field.
TerrainField::TerrainField(const RoadDesign& road, const MapRecipe& recipe)
    : road_(road), noise_(recipe.seed ^ 0x7e77a1ull), relief_(0.5f + 0.25f * Random(recipe.seed ^ 3).Value()) {
  {
    const auto& r = road.samples;
    const int extra = 20;
    for (int i = -extra; i < static_cast<int>(r.size()) + extra; ++i) {
      if (i >= 0 && i < static_cast<int>(r.size())) {
        samples_.push_back(r[static_cast<size_t>(i)]);
        continue;
      }
      const RoadSample& end = i < 0 ? r.front() : r.back();
      const RoadSample& inner = i < 0 ? r[1] : r[r.size() - 2];
      // Counts outward from 1 at either end: with 100 samples, i = -1 and i = 100 both give 1.
      // Road sample k therefore ends up at samples_[k + 20].
      float steps = static_cast<float>(i < 0 ? -i : i - static_cast<int>(r.size()) + 1);
      RoadSample e = end;
      e.position = end.position + (end.position - inner.position) * steps;
      samples_.push_back(e);
    }
  }
  const auto& s = samples_;
  top_ = -1e9f;
  bottom_ = 1e9f;
  for (const auto& p : s) {
    top_ = std::max(top_, p.position.y);
    bottom_ = std::min(bottom_, p.position.y);
  }
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    const auto& a = s[i].position;
    const auto& b = s[i + 1].position;
    // The box is grown by 16 m so that a segment is also listed in cells it only passes near: x
    // from 20 to 24 becomes 4 to 40, cells 0 and 1. Floor keeps negative coordinates in the right
    // cell, where a plain cast would round toward zero.
    int x0 = static_cast<int>(std::floor((std::min(a.x, b.x) - 16.0f) / kSegmentCell));
    int x1 = static_cast<int>(std::floor((std::max(a.x, b.x) + 16.0f) / kSegmentCell));
    int z0 = static_cast<int>(std::floor((std::min(a.z, b.z) - 16.0f) / kSegmentCell));
    int z1 = static_cast<int>(std::floor((std::max(a.z, b.z) + 16.0f) / kSegmentCell));
    for (int cx = x0; cx <= x1; ++cx) {
      for (int cz = z0; cz <= z1; ++cz) segmentCells_[Key(cx, cz)].push_back(i);
    }
  }
  // Anchors of the natural slope: the side where higher road lies rises, the other falls.
  for (size_t i = 0; i < s.size(); i += kAnchorStep) {
    const auto& p = s[i];
    engine::Vector3 flatRight{p.forward.z, 0, -p.forward.x};
    float vx = 0, vz = 0;
    for (size_t j = 0; j < s.size(); j += 6) {
      float dh = s[j].position.y - p.position.y;
      if (std::fabs(dh) < 8.0f) continue;
      float dx = s[j].position.x - p.position.x, dz = s[j].position.z - p.position.z;
      float d2 = dx * dx + dz * dz;
      if (d2 > 350.0f * 350.0f) continue;
      // Higher road pulls the vector toward itself and lower road pushes it away, so the sum
      // points uphill. Nearer samples count more: the weight halves at 50 m.
      float w = (dh > 0 ? 1.0f : -1.0f) / (1.0f + d2 / 2500.0f);
      vx += dx * w;
      vz += dz * w;
    }
    float len = std::sqrt(vx * vx + vz * vz);
    float side = len > 1e-3f ? (vx * flatRight.x + vz * flatRight.z) / len : 0.0f;
    // Keeps a cross slope even where the road runs straight uphill or no sample voted; a side of
    // exactly 0 rises to the right.
    if (std::fabs(side) < 0.25f) side = side < 0 ? -0.25f : 0.25f;
    float grade = 0;
    if (i + 1 < s.size()) grade = (s[i + 1].position.y - p.position.y) / RoadDesign::spacing;
    Anchor a{p.position.x, p.position.z, p.position.y, p.forward.x, p.forward.z, grade, side * relief_};
    anchors_.push_back(a);
    // True for the 1st, 6th, 11th anchor and so on, which leaves Far a short list it can scan
    // whole.
    if (anchors_.size() % 5 == 1) farAnchors_.push_back(a);
    int cx = static_cast<int>(std::floor(a.x / kAnchorCell)), cz = static_cast<int>(std::floor(a.z / kAnchorCell));
    anchorCells_[Key(cx, cz)].push_back(anchors_.size() - 1);
  }
}

TerrainField::Nearest TerrainField::NearestRoad(float x, float z) const {
  Nearest best;
  const auto& s = samples_;
  int cx = static_cast<int>(std::floor(x / kSegmentCell)), cz = static_cast<int>(std::floor(z / kSegmentCell));
  float bestD2 = 1e18f;
  auto consider = [&](size_t i) {
    const auto& a = s[i];
    const auto& b = s[i + 1];
    float ex = b.position.x - a.position.x, ez = b.position.z - a.position.z;
    float len2 = ex * ex + ez * ez;
    float t = len2 > 1e-9f ? ((x - a.position.x) * ex + (z - a.position.z) * ez) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    float px = a.position.x + ex * t, pz = a.position.z + ez * t;
    float d2 = (x - px) * (x - px) + (z - pz) * (z - pz);
    if (d2 < bestD2) {
      bestD2 = d2;
      best.sample = i;
      best.t = t;
    }
  };
  // Searches square rings of cells outward and stops at the first hit. Six empty rings mean no
  // road within 144 m, which is past the 140 m where Ground stops using Height.
  for (int r = 0; r <= 6 && bestD2 > 1e17f; ++r) {
    for (int dx = -r; dx <= r; ++dx) {
      for (int dz = -r; dz <= r; ++dz) {
        // Only the ring's border is new; the cells inside it were searched in earlier rounds.
        if (std::max(std::abs(dx), std::abs(dz)) != r) continue;
        auto it = segmentCells_.find(Key(cx + dx, cz + dz));
        if (it == segmentCells_.end()) continue;
        for (size_t i : it->second) consider(i);
      }
    }
    // One more ring after the first hit: a nearer segment may sit in the next cell.
    if (bestD2 < 1e17f) {
      for (int dx = -(r + 1); dx <= r + 1; ++dx) {
        for (int dz = -(r + 1); dz <= r + 1; ++dz) {
          if (std::max(std::abs(dx), std::abs(dz)) != r + 1) continue;
          auto it = segmentCells_.find(Key(cx + dx, cz + dz));
          if (it == segmentCells_.end()) continue;
          for (size_t i : it->second) consider(i);
        }
      }
    }
  }
  // With no road found the defaults stand, and their distance of 1e9 makes Height return the
  // natural slope.
  if (bestD2 > 1e17f) return best;
  const auto& a = s[best.sample];
  const auto& b = s[best.sample + 1];
  engine::Vector3 centre = a.position + (b.position - a.position) * best.t;
  engine::Vector3 right = (a.right + (b.right - a.right) * best.t).Normalized();
  engine::Vector3 flatRight = engine::Vector3(right.x, 0, right.z).Normalized();
  best.lateral = (x - centre.x) * flatRight.x + (z - centre.z) * flatRight.z;
  best.distance = std::sqrt(bestD2);
  best.width = a.width + (b.width - a.width) * best.t;
  float horizontal = std::sqrt(right.x * right.x + right.z * right.z);
  float edge = best.width * 0.5f;
  // The bank is followed only as far as the paved edge: on a 7 m road a lateral of 10 counts as
  // 3.5, so the surface stays at edge height further out.
  float along = std::clamp(best.lateral, -edge, edge);
  best.surface = centre.y + right.y * (along / std::max(horizontal, 0.5f));
  return best;
}

float TerrainField::Natural(float x, float z) const {
  int cx = static_cast<int>(std::floor(x / kAnchorCell)), cz = static_cast<int>(std::floor(z / kAnchorCell));
  float sum = 0, weight = 0;
  // Four cells reach at least 160 m, where an anchor's weight has dropped to about 0.00014.
  const int reach = 4;
  for (int dx = -reach; dx <= reach; ++dx) {
    for (int dz = -reach; dz <= reach; ++dz) {
      auto it = anchorCells_.find(Key(cx + dx, cz + dz));
      if (it == anchorCells_.end()) continue;
      for (size_t i : it->second) {
        const Anchor& a = anchors_[i];
        float ox = x - a.x, oz = z - a.z;
        float d2 = ox * ox + oz * oz;
        float w = std::exp(-d2 / (2 * kSigma * kSigma));
        if (w < 1e-6f) continue;
        float along = ox * a.fx + oz * a.fz;
        float across = ox * a.fz - oz * a.fx;
        float h = a.h + a.grade * along + a.slope * across;
        sum += h * w;
        weight += w;
      }
    }
  }
  float base = weight > 1e-8f ? sum / weight : bottom_ - 60.0f;
  // Fades to a floor 60 m below the lowest road as the anchors thin out, avoiding a step where the
  // last one drops away. A weight of 0.01 gives an even mix.
  if (weight < 0.02f) base = base * (weight / 0.02f) + (bottom_ - 60.0f) * (1 - weight / 0.02f);
  float ridges = 9.0f * noise_.Fractal(x / 90.0f, z / 90.0f, 4) + 3.0f * noise_.At(x / 23.0f + 50, z / 23.0f);
  return base + ridges;
}

float TerrainField::Height(float x, float z) const {
  Nearest n = NearestRoad(x, z);
  float edge = n.width * 0.5f;
  float d = std::fabs(n.lateral);
  // Beyond the road's ends the lateral offset says nothing; fall back on the straight distance.
  if (n.distance > d + 0.5f) d = n.distance;
  float road = n.surface;
  if (d <= edge) return road - 0.30f;
  float vergeHeight = road - vergeDrop - 0.05f;
  // Runs linearly from 0.30 below the road at the paved edge to 0.27 below at the verge's outer
  // edge, meeting both neighbouring pieces without a step.
  if (d <= edge + verge) return road - 0.30f + (vergeHeight - road + 0.30f) * ((d - edge) / verge);
  float flatEnd = edge + verge + flatBeyond;
  if (d <= flatEnd) return vergeHeight;
  float natural = Natural(x, z);
  // For a 7 m road the level ground ends 7.5 m from the centreline and the natural slope takes
  // over fully at 23.5 m.
  float t = SmoothStep((d - flatEnd) / blend);
  return vergeHeight + (natural - vergeHeight) * t;
}

float TerrainField::Far(float x, float z) const {
  constexpr float sigma = 140.0f;
  float sum = 0, weight = 0, nearest2 = 1e18f;
  for (const Anchor& a : farAnchors_) {
    float ox = x - a.x, oz = z - a.z;
    float d2 = ox * ox + oz * oz;
    nearest2 = std::min(nearest2, d2);
    // The tiny constant keeps the total above zero when every exponential underflows; the base
    // then tends to a plain average.
    float w = std::exp(-d2 / (2 * sigma * sigma)) + 1e-12f;
    float across = ox * a.fz - oz * a.fx;
    // Limiting the offset to 300 m stops the tilt from raising or sinking distant ground without
    // end.
    sum += (a.h + a.slope * 0.6f * std::clamp(across, -300.0f, 300.0f)) * w;
    weight += w;
  }
  float d = std::sqrt(nearest2);
  float base = sum / weight;
  // Mountains gather round the road's valley and rise higher the further away they stand.
  float rise = std::max(0.0f, d - 120.0f);
  // At 220 m from the nearest far anchor, rise is 100: 22 m from the steady climb, and with noise
  // of 0.3 another 60 * 0.5 * 0.4 = 12 m of peaks. Peaks reach full strength at 370 m.
  float mountains = 0.22f * rise + 60.0f * std::max(0.0f, noise_.Fractal(x / 420.0f + 3, z / 420.0f - 5, 4) + 0.2f) *
                                     std::min(1.0f, rise / 250.0f);
  // Same noise and scale as the large ridges in Natural, so they line up where Ground blends the
  // two.
  float ridges = 9.0f * noise_.Fractal(x / 90.0f, z / 90.0f, 4);
  return base + mountains + ridges;
}

float TerrainField::Ground(float x, float z) const {
  Nearest n = NearestRoad(x, z);
  if (n.distance < 70.0f) return Height(x, z);
  float far = Far(x, z);
  if (n.distance > 140.0f) return far;
  // Halfway, at 105 m, both shapes count equally.
  float t = SmoothStep((n.distance - 70.0f) / 70.0f);
  return Height(x, z) * (1 - t) + far * t;
}

float TerrainField::LowestRoadWithin(float x, float z, float radius) const {
  float lowest = INFINITY;
  const int reach = static_cast<int>(std::ceil(radius / kSegmentCell)) + 1;
  int cx = static_cast<int>(std::floor(x / kSegmentCell)), cz = static_cast<int>(std::floor(z / kSegmentCell));
  for (int dx = -reach; dx <= reach; ++dx) {
    for (int dz = -reach; dz <= reach; ++dz) {
      auto it = segmentCells_.find(Key(cx + dx, cz + dz));
      if (it == segmentCells_.end()) continue;
      for (size_t i : it->second) {
        const RoadSample& p = samples_[i];
        float ex = p.position.x - x, ez = p.position.z - z;
        if (ex * ex + ez * ez > radius * radius) continue;
        // The lower paved edge is half a width from the centre; using the full width errs on the
        // low side.
        lowest = std::min(lowest, p.position.y - std::fabs(p.right.y) * p.width);
      }
    }
  }
  return lowest;
}

// Here sample indexes the road itself, without the 20 run-off samples that NearestRoad counts. The
// result is positive where the land falls away and negative where it rises.
float TerrainField::DropBeside(size_t sample, int side) const {
  const auto& p = road_.samples[sample];
  float lateral = static_cast<float>(side) * (p.width * 0.5f + verge + 8.0f);
  engine::Vector3 flatRight = engine::Vector3(p.right.x, 0, p.right.z).Normalized();
  float x = p.position.x + flatRight.x * lateral, z = p.position.z + flatRight.z * lateral;
  float edge = p.position.y + p.right.y * static_cast<float>(side) * p.width * 0.5f;
  // Natural is used because Height, 9.6 m past the paved edge, is still mostly level verge ground
  // and would hide the drop.
  return edge - Natural(x, z);
}

}  // namespace vk::content
