#pragma once
// A simple emitter of camera-facing soft particles (tyre smoke, exhaust puffs). While playing it emits
// EmissionRate particles per second from its object's position into a cone around the object's +Y;
// Emit(n) adds a burst at once. Particles move in world space, slow down with Drag, fall or rise with
// Gravity, grow from StartSize to EndSize and fade from StartColor to EndColor over their lifetime.
// Simulation runs once per frame on scaled time (a paused game freezes its smoke) and is deterministic
// for a given seed.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace vk::engine {

class ParticleSystem : public Behaviour<ParticleSystem, Renderer> {
 public:
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
  };

  ParticleSystem();
  // A copy starts with no live particles.
  ParticleSystem(const ParticleSystem& other);

  float EmissionRate() const { return emissionRate_; }
  void SetEmissionRate(float perSecond) { emissionRate_ = perSecond; }
  int MaxParticles() const { return maxParticles_; }
  void SetMaxParticles(int count) { maxParticles_ = count; }
  float StartLifetime() const { return startLifetime_; }
  void SetStartLifetime(float seconds) { startLifetime_ = seconds; }
  float StartSpeed() const { return startSpeed_; }
  void SetStartSpeed(float metresPerSecond) { startSpeed_ = metresPerSecond; }
  float StartSize() const { return startSize_; }
  void SetStartSize(float metres) { startSize_ = metres; }
  float EndSize() const { return endSize_; }
  void SetEndSize(float metres) { endSize_ = metres; }
  Color StartColor() const { return startColor_; }
  void SetStartColor(Color color) { startColor_ = color; }
  Color EndColor() const { return endColor_; }
  void SetEndColor(Color color) { endColor_ = color; }
  // Metres per second squared along world -Y (negative values make smoke rise).
  float Gravity() const { return gravity_; }
  void SetGravity(float metresPerSecondSquared) { gravity_ = metresPerSecondSquared; }
  // Fraction of speed lost per second.
  float Drag() const { return drag_; }
  void SetDrag(float perSecond) { drag_ = perSecond; }
  // Half-angle of the emission cone in degrees.
  float ConeAngle() const { return coneAngle_; }
  void SetConeAngle(float degrees) { coneAngle_ = degrees; }
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
  void SetRandomSeed(uint32_t seed) { random_ = seed != 0 ? seed : 1u; }

  // Starts emitting.
  void Play();
  // Stops emitting; live particles finish their lives.
  void Stop();
  // Removes every live particle.
  void Clear() { particles_.clear(); }
  // Emits `count` particles now, playing or not (up to MaxParticles).
  void Emit(int count);
  bool IsPlaying() const { return playing_; }
  // Playing, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  size_t ParticleCount() const { return particles_.size(); }
  const std::vector<Particle>& Particles() const { return particles_; }
  // Advances the simulation by `seconds` (what Update does with the frame's scaled time).
  void Simulate(float seconds);

  Bounds GetBounds() const override;
  void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  float Random01();
  void EmitOne();

  float emissionRate_ = 10.0f;
  int maxParticles_ = 1000;
  float startLifetime_ = 2.0f;
  float startSpeed_ = 1.0f;
  float startSize_ = 0.5f;
  float endSize_ = 1.5f;
  Color startColor_ = Color(0.9f, 0.9f, 0.9f, 0.6f);
  Color endColor_ = Color(0.9f, 0.9f, 0.9f, 0.0f);
  float gravity_ = 0.0f;
  float drag_ = 0.5f;
  float coneAngle_ = 20.0f;
  bool playOnAwake_ = true;
  bool playing_ = false;
  float emitDebt_ = 0.0f;  // fraction of a particle owed by the emission rate
  uint32_t random_ = 0x9e3779b9u;
  std::vector<Particle> particles_;
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace vk::engine
