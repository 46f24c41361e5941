/*
 * Simulates particles on the CPU and turns them into one mesh of camera-facing quads. Update
 * passes the frame time to Simulate, which moves and retires particles and then emits new ones
 * through Emit and EmitOne. CollectDraws later reads the same particle list and rebuilds mesh_ for
 * the camera it is given, so its result has to be drawn before the next call.
 */
#include "engine/render/particle_system.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"

namespace vk::engine {

namespace {

// A round puff, white with alpha falling smoothly from the centre (shared by every default material).
std::shared_ptr<Texture> SoftParticleTexture() {
  // The weak pointer lets the texture die with its last user; the next call then builds it again.
  static std::weak_ptr<Texture> cache;
  if (auto t = cache.lock()) return t;
  const int size = 64;
  auto t = std::make_shared<Texture>(size, size);
  t->SetName("SoftParticle");
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Samples pixel centres, so the puff is symmetric: x = 0 gives -0.984 and x = 63 gives
      // 0.984.
      float dx = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
      float dy = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
      float d = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
      // Smoothstep has no hard edge at the rim or the centre: d = 0.5 gives alpha 0.5, and
      // corners, clamped to d = 0, are clear.
      t->SetPixel(x, y, Color(1, 1, 1, d * d * (3.0f - 2.0f * d)));
    }
  }
  t->Apply();
  cache = t;
  return t;
}

std::shared_ptr<Material> DefaultParticleMaterial() {
  auto m = std::make_shared<Material>("Smoke", Material::Shader::Particle);
  m->SetMainTexture(SoftParticleTexture());
  return m;
}

}  // namespace

ParticleSystem::ParticleSystem() : mesh_(std::make_shared<Mesh>("Particles")) {
  SetMaterial(DefaultParticleMaterial());
  SetShadowCasting(ShadowCastingMode::Off);
  SetReceiveShadows(false);
}

// The copy needs its own mesh because CollectDraws overwrites it. It also starts stopped with no
// emission debt, but takes over the random state and so continues the same number sequence.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Behaviour(other),
      emissionRate_(other.emissionRate_),
      maxParticles_(other.maxParticles_),
      startLifetime_(other.startLifetime_),
      startSpeed_(other.startSpeed_),
      startSize_(other.startSize_),
      endSize_(other.endSize_),
      startColor_(other.startColor_),
      endColor_(other.endColor_),
      gravity_(other.gravity_),
      drag_(other.drag_),
      coneAngle_(other.coneAngle_),
      playOnAwake_(other.playOnAwake_),
      random_(other.random_),
      mesh_(std::make_shared<Mesh>("Particles")) {}

void ParticleSystem::Awake() {
  // When the flag is off, playing_ is left alone, so a Play called before Awake still counts.
  if (playOnAwake_) playing_ = true;
}

void ParticleSystem::Play() { playing_ = true; }

void ParticleSystem::Stop() {
  playing_ = false;
  emitDebt_ = 0.0f;
}

float ParticleSystem::Random01() {
  // xorshift32: cheap and the same on every machine.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1. A state of
  // zero would stay zero for ever, which is why SetRandomSeed replaces it with 1.
  return static_cast<float>(random_ >> 8) / static_cast<float>(1u << 24);
}

// Takes three random numbers per particle in a fixed order; reordering them changes every seeded
// effect. The square root spreads directions evenly over the cone instead of crowding its axis:
// 0.25 with a 20 degree cone gives 10 degrees.
void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles_) return;
  // A direction inside the cone around the object's up axis.
  float angle = coneAngle_ * Mathf::Deg2Rad * std::sqrt(Random01());
  float around = Random01() * 2.0f * Mathf::PI;
  Vector3 local(std::sin(angle) * std::cos(around), std::cos(angle), std::sin(angle) * std::sin(around));
  Particle p;
  p.position = transform().Position();
  p.velocity = transform().Rotation() * local * startSpeed_;
  p.lifetime = startLifetime_ * (0.8f + 0.4f * Random01());
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Simulate(float seconds) {
  if (seconds <= 0.0f) return;
  // Clamped at zero so that a long step stops a particle rather than reversing it. Drag 0.5 over
  // 0.1 s keeps 0.95 of the velocity.
  float keep = std::max(0.0f, 1.0f - drag_ * seconds);
  for (auto& p : particles_) {
    p.age += seconds;
    p.velocity = p.velocity * keep + Vector3(0.0f, -gravity_ * seconds, 0.0f);
    p.position += p.velocity * seconds;
  }
  // The dead go before emission, which frees their places under maxParticles_ in the same step.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (playing_ && emissionRate_ > 0.0f) {
    // Carries fractions between frames: rate 10 over 0.25 s owes 2.5, emits 2 and keeps 0.5.
    // Particles refused at the limit are still paid off, so no burst follows later.
    emitDebt_ += emissionRate_ * seconds;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
  }
}

void ParticleSystem::Update() { Simulate(vk::engine::Time::DeltaTime()); }

Bounds ParticleSystem::GetBounds() const {
  Bounds b{transform().Position(), Vector3::Zero()};
  float pad = std::max(startSize_, endSize_) * 0.5f;
  for (const auto& p : particles_) b.Encapsulate(p.position);
  b.extents += Vector3(pad, pad, pad);
  return b;
}

void ParticleSystem::CollectDraws(const Camera& camera, std::vector<DrawItem>& out) {
  if (particles_.empty() || !GetMaterial()) return;
  Vector3 right = camera.transform().Right();
  Vector3 up = camera.transform().Up();
  std::vector<Vector3> vertices;
  std::vector<Color> colors;
  std::vector<Vector2> uv;
  std::vector<uint32_t> triangles;
  vertices.reserve(particles_.size() * 4);
  colors.reserve(particles_.size() * 4);
  uv.reserve(particles_.size() * 4);
  triangles.reserve(particles_.size() * 6);
  for (const auto& p : particles_) {
    float t = Mathf::Clamp01(p.age / p.lifetime);
    float half = Mathf::Lerp(startSize_, endSize_, t) * 0.5f;
    Color c = Color::Lerp(startColor_, endColor_, t);
    Vector3 r = right * half, u = up * half;
    uint32_t base = static_cast<uint32_t>(vertices.size());
    // Corners run clockwise from bottom left as the camera sees them. Positions are already in
    // world space, so item.model is left at its default.
    vertices.insert(vertices.end(), {p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u});
    colors.insert(colors.end(), {c, c, c, c});
    uv.insert(uv.end(), {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)});
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  mesh_->Clear();
  mesh_->SetVertices(std::move(vertices));
  mesh_->SetColors(std::move(colors));
  mesh_->SetUV(std::move(uv));
  mesh_->SetTriangles(std::move(triangles));
  DrawItem item;
  item.mesh = mesh_.get();
  item.material = GetMaterial().get();
  item.bounds = mesh_->GetBounds();
  item.castShadows = false;
  item.receiveShadows = false;
  out.push_back(item);
}

}  // namespace vk::engine
