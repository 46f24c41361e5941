#include "content/maps/road_design.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/maps/random.h"
#include "engine/core/math_utils.h"

namespace vk::content {
namespace {

constexpr float kPi = 3.14159265358979f;

// The plan as curvature per metre of road (1/m, positive right).
struct Piece {
  float length;
  float curvature;
};

struct PlanPoint {
  float x, z, heading;  // heading in radians, 0 = +Z, positive toward +X
};

std::vector<PlanPoint> Trace(const std::vector<float>& curvature, PlanPoint start) {
  std::vector<PlanPoint> out;
  out.reserve(curvature.size() + 1);
  out.push_back(start);
  PlanPoint p = start;
  for (float k : curvature) {
    // One metre along an arc: midpoint heading keeps the trace accurate.
    float mid = p.heading + k * 0.5f;
    p.x += std::sin(mid);
    p.z += std::cos(mid);
    p.heading += k;
    out.push_back(p);
  }
  return out;
}

// How steep the road is per metre before it is scaled to the map's climb: flatter where it turns tightly,
// steeper on the straights, with a slow wave. The planner and the final heights share it, so the planner
// knows roughly how far below the road already laid a new piece will run.
float RawGrade(const Noise& noise, size_t metre, float curvature) {
  float tight = std::min(1.0f, std::fabs(curvature) * 25.0f);
  float wave = 0.75f + 0.35f * noise.At(static_cast<float>(metre) / 260.0f);
  return std::max(0.01f, wave * (1.0f - 0.55f * tight));
}

// Whether the plan from `from` on keeps clear of the road laid before it: every point further than the
// neighbourhood along the road stands at least the separation its height difference asks for. `fallen`
// is the raw grade summed along the plan and `scale` turns it into metres of height.
bool Clear(const std::vector<PlanPoint>& plan, const std::vector<float>& fallen, float scale, size_t from) {
  const size_t neighbours = static_cast<size_t>(RoadDesign::neighbourhood);
  for (size_t i = from; i < plan.size(); i += 2) {
    const PlanPoint& p = plan[i];
    for (size_t j = 0; j + neighbours < i; j += 2) {
      float ex = p.x - plan[j].x, ez = p.z - plan[j].z;
      float d2 = ex * ex + ez * ez;
      // The heights are estimates here: a tenth more height difference leaves room for the final ones.
      float need = RoadDesign::RequiredSeparation(1.1f * scale * (fallen[i] - fallen[j]));
      if (d2 < need * need) return false;
    }
  }
  return true;
}

float WrapAngle(float a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

std::vector<float> Smooth(const std::vector<float>& v, int radius) {
  std::vector<float> out(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    float sum = 0;
    int n = 0;
    for (int d = -radius; d <= radius; ++d) {
      long j = static_cast<long>(i) + d;
      if (j < 0 || j >= static_cast<long>(v.size())) continue;
      sum += v[static_cast<size_t>(j)];
      ++n;
    }
    out[i] = sum / static_cast<float>(n);
  }
  return out;
}

// Lays pieces one by one, steering the general direction slowly round so the road winds down the
// mountain, and retrying a piece that would come near the road already laid.
// Lays pieces until the road is `targetLength` long; empty when it boxes itself in too often (the caller
// then starts again from another seed).
std::vector<float> PlanCurvature(const MapRecipe& recipe, const Noise& noise, Random& rng, float targetLength) {
  std::vector<float> curvature;  // per metre
  const float hairpinEvery = targetLength / static_cast<float>(recipe.hairpins + 1);
  float nextHairpin = hairpinEvery * rng.Range(0.55f, 0.9f);
  float fall = rng.Range(-kPi, kPi);  // the heading of the current leg between hairpins
  const float fallDrift = rng.Range(-1.0f, 1.0f) * 0.004f;
  int lastHairpinSign = rng.Chance(0.5f) ? 1 : -1;
  // The traced plan of what is laid; only its last metres change when a piece is added, since the
  // smoothing reaches six metres back.
  std::vector<PlanPoint> plan{PlanPoint{0, 0, fall}};
  std::vector<float> fallen{0.0f};  // raw grade summed up to each plan point
  // Re-traces `plan` from `base` on with the curvature `k` (in place: only the tail is touched).
  auto traceTail = [&](const std::vector<float>& k, size_t base) {
    std::vector<PlanPoint>& out = plan;
    out.resize(base + 1);
    fallen.resize(base + 1);
    PlanPoint p = out.back();
    for (size_t i = base; i < k.size(); ++i) {
      float sum = 0;
      int n = 0;
      for (long j = static_cast<long>(i) - 6; j <= static_cast<long>(i) + 6; ++j) {
        if (j < 0 || j >= static_cast<long>(k.size())) continue;
        sum += k[static_cast<size_t>(j)];
        ++n;
      }
      float ks = sum / static_cast<float>(n);
      float mid = p.heading + ks * 0.5f;
      p.x += std::sin(mid);
      p.z += std::cos(mid);
      p.heading += ks;
      out.push_back(p);
      fallen.push_back(fallen.back() + RawGrade(noise, i, ks));
    }
  };
  // Metres of height per unit of raw grade: the climb spread over the length to come, the mean grade
  // taken from what is laid so far (and a typical one while little is).
  auto scale = [&]() {
    const float laid = static_cast<float>(fallen.size() - 1);
    const float mean = (fallen.back() + 0.6f * 300.0f) / (laid + 300.0f);
    return recipe.climb / (mean * targetLength);
  };
  int failures = 0, drops = 0, tries = 0;
  while (static_cast<float>(curvature.size()) < targetLength) {
    if (++tries > 5000 || drops > 40) return {};
    const float s = static_cast<float>(curvature.size());
    const float heading = plan.back().heading;
    fall += fallDrift;
    std::vector<Piece> candidate;
    const bool hairpin = s >= nextHairpin && failures < 8;
    if (hairpin) {
      int sign = -lastHairpinSign;
      float radius = rng.Range(10.5f, 14.0f);
      // A little past half a turn, so the legs part as they leave the hairpin.
      float angle = rng.Range(184.0f, 212.0f) * kPi / 180.0f;
      candidate.push_back({rng.Range(25.0f, 45.0f), 0.0f});
      candidate.push_back({angle * radius, static_cast<float>(sign) / radius});
      candidate.push_back({rng.Range(30.0f, 60.0f), 0.0f});
      if (failures % 2 == 1) candidate[1].curvature = -candidate[1].curvature;
    } else {
      // Steer the heading back toward the leg's own, so switchback legs stay apart.
      float off = WrapAngle(heading - fall);
      float r = rng.Value();
      float twist = recipe.twist;
      if (r < 0.22f) {
        candidate.push_back({rng.Range(30.0f, 110.0f) / twist, 0.0f});
      } else if (r < 0.55f) {
        float radius = rng.Range(110.0f, 260.0f) / twist;
        float angle = rng.Range(20.0f, 60.0f) * kPi / 180.0f;
        float sign = off > 0.6f ? -1.0f : off < -0.6f ? 1.0f : (rng.Chance(0.5f) ? 1.0f : -1.0f);
        candidate.push_back({angle * radius, sign / radius});
      } else if (r < 0.85f) {
        float radius = rng.Range(32.0f, 70.0f) / std::sqrt(twist);
        float angle = rng.Range(40.0f, 95.0f) * kPi / 180.0f;
        float sign = off > 0.9f ? -1.0f : off < -0.9f ? 1.0f : (rng.Chance(0.5f) ? 1.0f : -1.0f);
        candidate.push_back({angle * radius, sign / radius});
        candidate.push_back({rng.Range(10.0f, 40.0f), 0.0f});
      } else {
        // Esses: two bends the opposite way.
        float radius = rng.Range(40.0f, 80.0f);
        float angle = rng.Range(30.0f, 55.0f) * kPi / 180.0f;
        float sign = rng.Chance(0.5f) ? 1.0f : -1.0f;
        candidate.push_back({angle * radius, sign / radius});
        candidate.push_back({angle * radius, -sign / radius});
      }
      if (failures > 0 && failures % 2 == 1) {
        for (Piece& p : candidate) p.curvature = -p.curvature;
      }
    }
    std::vector<float> trial = curvature;
    for (const Piece& p : candidate) {
      int metres = std::max(1, static_cast<int>(std::lround(p.length)));
      for (int i = 0; i < metres; ++i) trial.push_back(p.curvature);
    }
    const size_t base = curvature.size() > 10 ? curvature.size() - 10 : 0;
    std::vector<PlanPoint> saved(plan.begin() + static_cast<long>(base) + 1, plan.end());
    std::vector<float> savedFallen(fallen.begin() + static_cast<long>(base) + 1, fallen.end());
    traceTail(trial, base);
    if (Clear(plan, fallen, scale(), base)) {
      curvature = std::move(trial);
      if (hairpin) {
        lastHairpinSign = candidate[1].curvature > 0 ? 1 : -1;
        nextHairpin = s + hairpinEvery * rng.Range(0.75f, 1.25f);
        fall = plan.back().heading;
      }
      failures = 0;
      continue;
    }
    plan.resize(base + 1);
    plan.insert(plan.end(), saved.begin(), saved.end());
    fallen.resize(base + 1);
    fallen.insert(fallen.end(), savedFallen.begin(), savedFallen.end());
    ++failures;
    if (failures > 24) {
      // Boxed in: take the last piece back and try again from there.
      ++drops;
      size_t drop = std::min<size_t>(curvature.size(), 80 + 40 * static_cast<size_t>(drops / 4));
      curvature.resize(curvature.size() - drop);
      plan.resize(curvature.size() + 1);
      fallen.resize(curvature.size() + 1);
      fall += rng.Range(-1.2f, 1.2f);
      failures = 0;
    }
  }
  return Smooth(curvature, 6);
}


// Whether every two parts of the finished road further apart along it than the neighbourhood stand as
// far apart as their height difference asks. The planner only estimates the heights, so this decides.
bool Separated(const RoadDesign& road) {
  const auto& s = road.samples;
  const size_t neighbours = static_cast<size_t>(RoadDesign::neighbourhood / RoadDesign::spacing);
  for (size_t i = 0; i < s.size(); i += 2) {
    for (size_t j = i + neighbours + 1; j < s.size(); j += 2) {
      float ex = s[i].position.x - s[j].position.x, ez = s[i].position.z - s[j].position.z;
      float need = RoadDesign::RequiredSeparation(std::fabs(s[i].position.y - s[j].position.y));
      if (ex * ex + ez * ez < need * need) return false;
    }
  }
  return true;
}

RoadDesign Lay(const MapRecipe& recipe, const Noise& noise, const std::vector<float>& k, float startHeading);

}  // namespace

RoadDesign RoadDesign::Build(const MapRecipe& recipe) {
  Random rng(recipe.seed);
  Noise noise(recipe.seed ^ 0x5eedull);
  const float targetLength = 3900.0f + rng.Range(0.0f, 900.0f);
  const float startHeading = rng.Range(-kPi, kPi);
  for (uint64_t attempt = 1; attempt <= 64; ++attempt) {
    Random planner(recipe.seed * 31 + attempt);
    std::vector<float> k = PlanCurvature(recipe, noise, planner, targetLength);
    if (k.empty()) continue;
    RoadDesign road = Lay(recipe, noise, k, startHeading);
    if (Separated(road)) return road;
  }
  throw std::runtime_error("map \"" + recipe.asset + "\": no road plan fits after 64 seeds");
}

namespace {

// The road along a planned curvature: heights, widths, camber and the three sections.
RoadDesign Lay(const MapRecipe& recipe, const Noise& noise, const std::vector<float>& k, float startHeading) {
  std::vector<PlanPoint> plan = Trace(k, PlanPoint{0, 0, startHeading});
  // Turn the plan so the road starts heading along +Z (the map scene turns each section anyway).
  const float h0 = plan.front().heading;
  for (PlanPoint& p : plan) {
    float c = std::cos(-h0), s = std::sin(-h0);
    float x = p.x * c + p.z * s, z = -p.x * s + p.z * c;
    p.x = x;
    p.z = z;
    p.heading -= h0;
  }
  const size_t metres = k.size();

  // Grade per metre: flatter where the road turns tightly, steeper on the straights, scaled to the climb.
  std::vector<float> grade(metres);
  for (size_t i = 0; i < metres; ++i) grade[i] = RawGrade(noise, i, k[i]);
  grade = Smooth(grade, 25);
  float sum = 0;
  for (float g : grade) sum += g;
  const float scale = recipe.climb / sum;
  std::vector<float> height(metres + 1);
  height[0] = recipe.climb;
  for (size_t i = 0; i < metres; ++i) height[i + 1] = height[i] - grade[i] * scale;
  // Crests and dips on the straighter parts.
  for (size_t i = 0; i <= metres; ++i) {
    float straight = 1.0f - std::min(1.0f, std::fabs(k[std::min(i, metres - 1)]) * 40.0f);
    height[i] += 1.6f * straight * std::sin(static_cast<float>(i) * 2.0f * kPi / 170.0f + 1.3f) *
                 (0.5f + 0.5f * noise.At(static_cast<float>(i) / 400.0f + 7.0f));
  }
  height = Smooth(height, 12);

  RoadDesign road;
  const size_t count = static_cast<size_t>(std::floor(static_cast<float>(metres) / RoadDesign::spacing));
  road.samples.reserve(count + 1);
  for (size_t n = 0; n <= count; ++n) {
    float d = static_cast<float>(n) * RoadDesign::spacing;
    size_t i = std::min(static_cast<size_t>(d), metres - 1);
    float t = d - static_cast<float>(i);
    const PlanPoint& a = plan[i];
    const PlanPoint& b = plan[i + 1];
    RoadSample s;
    s.distance = d;
    s.position = {a.x + (b.x - a.x) * t, height[i] + (height[i + 1] - height[i]) * t, a.z + (b.z - a.z) * t};
    float heading = a.heading + (b.heading - a.heading) * t;
    s.forward = {std::sin(heading), 0.0f, std::cos(heading)};
    s.curvature = k[i];
    float wide = 0.5f + 0.5f * noise.At(d / 320.0f + 31.0f);
    s.width = recipe.widthMin + (recipe.widthMax - recipe.widthMin) * wide +
              1.6f * std::min(1.0f, std::max(0.0f, std::fabs(k[i]) * 18.0f - 0.6f));
    s.bank = std::clamp(k[i] * 55.0f * recipe.camber, -recipe.camber, recipe.camber);
    road.samples.push_back(s);
  }
  // Camber changes gradually, and the road's right vector tilts with it.
  std::vector<float> bank(road.samples.size());
  for (size_t i = 0; i < bank.size(); ++i) bank[i] = road.samples[i].bank;
  bank = Smooth(bank, 10);
  for (size_t i = 0; i < bank.size(); ++i) {
    RoadSample& s = road.samples[i];
    s.bank = bank[i];
    engine::Vector3 flatRight{s.forward.z, 0.0f, -s.forward.x};
    float b = s.bank * kPi / 180.0f;
    s.right = (flatRight * std::cos(b) + engine::Vector3(0, -std::sin(b), 0)).Normalized();
  }

  // Sections of about a third each, their borders moved to the straightest place nearby.
  const size_t last = road.samples.size() - 1;
  auto border = [&](float share) {
    size_t centre = static_cast<size_t>(static_cast<float>(last) * share);
    size_t best = centre;
    float bestScore = 1e9f;
    size_t reach = static_cast<size_t>(120.0f / RoadDesign::spacing);
    for (size_t i = centre - reach; i <= centre + reach; ++i) {
      float score = std::fabs(road.samples[i].curvature) * 1000.0f + std::fabs(static_cast<float>(i) - static_cast<float>(centre)) * 0.01f;
      if (score < bestScore) {
        bestScore = score;
        best = i;
      }
    }
    return best;
  };
  size_t ab = border(1.0f / 3.0f), bc = border(2.0f / 3.0f);
  road.sections = {{{0, ab}, {ab, bc}, {bc, last}}};
  return road;
}

}  // namespace
}  // namespace vk::content
