// Trails and particles simulated frame by frame without a window.

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/light.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/template.h"

namespace vk::engine {
namespace {

// Runs trails and particle systems through a `Runtime` in frames of fixed length, so each expected
// count and position follows from the number of frames. The shared base owns the runtime and
// restores the time scale; one fixture adds a moving object with a trail, the other builds seeded
// emitters. Tests change the objects first and then run a frame, which brings the effects up to
// date. The last test uses no fixture: it checks fog arithmetic without a scene and then which
// light counts as the sun.
class EffectsTest : public ::testing::Test {
 protected:
  // The pause tests leave the scale at 0. Restoring it here, which also happens after a failed
  // assertion, keeps the pause out of later tests.
  void TearDown() override { Time::SetTimeScale(1.0f); }
  Runtime runtime;
};

class TrailTest : public EffectsTest {
 protected:
  void SetUp() override {
    // The fixture's runtime is built before `SetUp` runs, so the object is created while a runtime
    // exists.
    GameObject& o = GameObject::Create("Wheel");
    trail = &o.AddComponent<TrailRenderer>();
    trail->SetTime(1.0f);
    // Two `Drive` steps of 0.25 m make exactly this distance, so fixed points fall on whole
    // frames.
    trail->SetMinVertexDistance(0.5f);
    wheel = &o.transform();
  }
  // Moves 0.25 m along +Z per frame of 0.1 s.
  void Drive(int frames) {
    for (int i = 0; i < frames; ++i) {
      // The move comes before the frame, so the trail sees the new position in that same frame.
      wheel->Translate({0, 0, 0.25f}, Space::World);
      runtime.Frame(0.1f);
    }
  }

  TrailRenderer* trail = nullptr;
  Transform* wheel = nullptr;
};

TEST_F(TrailTest, AddsAPointEveryMinimumDistanceAndDropsThemWhenOld) {
  // This frame records the starting point at z = 0; without it the first position seen would
  // already be 0.25.
  runtime.Frame(0.1f);
  Drive(8);  // 2 m: a fixed point every 0.5 m plus the head at the wheel
  std::vector<Vector3> points = trail->Positions();
  // Points at 0, 0.5, 1, 1.5 and 2 make five; the head may add one more. The oldest is 0.8 s old,
  // still within the lifetime of 1 s.
  ASSERT_GE(points.size(), 5u);
  EXPECT_EQ(points.front(), Vector3(0, 0, 0));
  EXPECT_EQ(points.back(), wheel->Position()) << "the newest point follows the wheel";
  // The last pair is left out because the head can be closer than 0.5 m to the point before it.
  for (size_t i = 1; i + 1 < points.size(); ++i) EXPECT_NEAR(points[i].z - points[i - 1].z, 0.5f, 1e-4f);
  // Standing still for longer than the lifetime leaves nothing behind the wheel.
  for (int i = 0; i < 12; ++i) runtime.Frame(0.1f);
  for (const Vector3& p : trail->Positions()) EXPECT_EQ(p, wheel->Position());
}

TEST_F(TrailTest, StoppingAndRestartingMakesSeparatePieces) {
  runtime.Frame(0.1f);
  Drive(4);
  trail->SetEmitting(false);
  Vector3 stoppedAt = wheel->Position();
  Drive(4);  // a gap of 1 m without marks
  trail->SetEmitting(true);
  runtime.Frame(0.1f);
  Vector3 restartedAt = wheel->Position();
  Drive(4);
  // The first piece ended at z = 1 and its last point is now about 0.9 s old. Driving two more
  // frames would outlive the 1 s lifetime and lose that piece.
  ASSERT_EQ(trail->SegmentCount(), 2u);
  std::vector<Vector3> points = trail->Positions();
  // No point lies inside the gap.
  for (const Vector3& p : points) EXPECT_FALSE(p.z > stoppedAt.z + 1e-4f && p.z < restartedAt.z - 1e-4f) << p.z;
}

TEST_F(TrailTest, APausedGameFreezesTheTrail) {
  runtime.Frame(0.1f);
  Drive(4);
  size_t points = trail->PointCount();
  Time::SetTimeScale(0.0f);
  // Unpaused, these 3 s would outlast every point's lifetime of 1 s.
  for (int i = 0; i < 30; ++i) runtime.Frame(0.1f);
  EXPECT_EQ(trail->PointCount(), points);
}

TEST_F(TrailTest, ACopyStartsWithoutPoints) {
  runtime.Frame(0.1f);
  Drive(4);
  Template t = Template::FromObject(trail->gameObject());
  GameObject& copy = Instantiate(t);
  TrailRenderer* copied = copy.GetComponent<TrailRenderer>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->PointCount(), 0u);
  EXPECT_FLOAT_EQ(copied->Time(), 1.0f);
  EXPECT_FLOAT_EQ(copied->MinVertexDistance(), 0.5f);
}

class SmokeTest : public EffectsTest {
 protected:
  ParticleSystem& Make(uint32_t seed = 7) {
    GameObject& o = GameObject::Create("Smoke");
    ParticleSystem& p = o.AddComponent<ParticleSystem>();
    // With frames of 0.1 s this gives one particle per frame.
    p.SetEmissionRate(10.0f);
    p.SetStartLifetime(1.0f);
    p.SetRandomSeed(seed);
    return p;
  }
};

TEST_F(SmokeTest, EmitsAtItsRateAndParticlesDieAfterTheirLifetime) {
  ParticleSystem& p = Make();
  for (int i = 0; i < 5; ++i) runtime.Frame(0.1f);
  EXPECT_EQ(p.ParticleCount(), 5u) << "10 per second for half a second";
  p.Stop();
  EXPECT_TRUE(p.IsAlive());
  for (int i = 0; i < 13; ++i) runtime.Frame(0.1f);  // lifetimes are at most 1.2 s
  EXPECT_EQ(p.ParticleCount(), 0u);
  EXPECT_FALSE(p.IsAlive());
  p.Emit(3);
  EXPECT_EQ(p.ParticleCount(), 3u) << "a burst works while stopped";
  p.SetMaxParticles(4);
  // Three particles are alive and the cap is 4, so only one of these ten fits.
  p.Emit(10);
  EXPECT_EQ(p.ParticleCount(), 4u);
}

TEST_F(SmokeTest, RisingSmokeGoesUpAndTheSameSeedRepeatsItself) {
  ParticleSystem& a = Make(42);
  ParticleSystem& b = Make(42);
  for (ParticleSystem* p : {&a, &b}) {
    p->SetGravity(-2.0f);
    p->SetStartSpeed(0.5f);
  }
  for (int i = 0; i < 8; ++i) runtime.Frame(0.05f);
  ASSERT_EQ(a.ParticleCount(), b.ParticleCount());
  ASSERT_GT(a.ParticleCount(), 0u);
  for (size_t i = 0; i < a.ParticleCount(); ++i) {
    EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position);
    // A particle born in the last frame has age 0 and may not have risen yet.
    if (a.Particles()[i].age > 0.0f) {
      EXPECT_GT(a.Particles()[i].position.y, 0.0f);
    }
  }
}

TEST_F(SmokeTest, APausedGameFreezesTheSmoke) {
  ParticleSystem& p = Make();
  for (int i = 0; i < 3; ++i) runtime.Frame(0.1f);
  size_t count = p.ParticleCount();
  Vector3 first = p.Particles()[0].position;
  Time::SetTimeScale(0.0f);
  // Two seconds is past the longest lifetime, so running time would have replaced the first
  // particle.
  for (int i = 0; i < 20; ++i) runtime.Frame(0.1f);
  EXPECT_EQ(p.ParticleCount(), count);
  EXPECT_EQ(p.Particles()[0].position, first);
}

TEST(RenderSettingsTest, FogFactorAndSunChoice) {
  RenderSettings::Scope look;
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(1000.0f), 1.0f) << "fog off";
  RenderSettings::SetFog(true);
  RenderSettings::SetFogStartDistance(65);
  RenderSettings::SetFogEndDistance(80);
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(10), 1.0f);
  // Halfway through the range: (80 - 72.5) / (80 - 65) = 0.5.
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(72.5f), 0.5f);
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(200), 0.0f);
  RenderSettings::SetFogStartDistance(0);
  RenderSettings::SetFogEndDistance(0);
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(0.5f), 0.0f) << "an empty fog range is all fog";

  Runtime runtime;
  EXPECT_EQ(RenderSettings::Sun(), nullptr);
  Light& dim = GameObject::Create("Dim").AddComponent<Light>();
  dim.SetIntensity(0.5f);
  Light& bright = GameObject::Create("Bright").AddComponent<Light>();
  bright.SetIntensity(1.2f);
  Light& lamp = GameObject::Create("Lamp").AddComponent<Light>();
  // The lamp has the highest intensity of the three, but a point light must not be picked as the
  // sun.
  lamp.SetType(Light::Type::Point);
  lamp.SetIntensity(5.0f);
  EXPECT_EQ(RenderSettings::Sun(), &bright) << "the brightest directional light";
  // An explicit choice wins over brightness: 0.5 is taken although 1.2 is there.
  RenderSettings::SetSun(&dim);
  EXPECT_EQ(RenderSettings::Sun(), &dim);
  Destroy(dim.gameObject());
  runtime.Frame(0.02f);
  EXPECT_EQ(RenderSettings::Sun(), &bright) << "a destroyed sun falls back to the others";
}

}  // namespace
}  // namespace vk::engine
