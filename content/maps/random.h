#pragma once
// Deterministic random numbers and smooth noise for the generator: the same seed gives the same map on
// every machine (no std:: distributions, whose output differs between standard libraries).

#include <cmath>
#include <cstdint>

namespace vk::content {

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 <= value < 1.
  float Value() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
  float Range(float low, float high) { return low + (high - low) * Value(); }
  int Int(int low, int highInclusive) { return low + static_cast<int>(Next() % static_cast<uint64_t>(highInclusive - low + 1)); }
  bool Chance(float p) { return Value() < p; }

 private:
  uint64_t state_;
};

// Value noise on a lattice with smooth interpolation, -1..1, and a few octaves of it.
class Noise {
 public:
  explicit Noise(uint64_t seed) : seed_(seed) {}
  float At(float x, float z) const {
    float fx = std::floor(x), fz = std::floor(z);
    int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    float tx = x - fx, tz = z - fz;
    tx = tx * tx * (3 - 2 * tx);
    tz = tz * tz * (3 - 2 * tz);
    float a = Lattice(ix, iz), b = Lattice(ix + 1, iz), c = Lattice(ix, iz + 1), d = Lattice(ix + 1, iz + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
  }
  float At(float x) const { return At(x, 0.5f); }
  float Fractal(float x, float z, int octaves) const {
    float sum = 0, amplitude = 1, total = 0, f = 1;
    for (int i = 0; i < octaves; ++i) {
      sum += At(x * f + static_cast<float>(i) * 17.3f, z * f - static_cast<float>(i) * 9.1f) * amplitude;
      total += amplitude;
      amplitude *= 0.5f;
      f *= 2.03f;
    }
    return sum / total;
  }

 private:
  float Lattice(int x, int z) const {
    uint64_t h = seed_ ^ (static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x9E3779B185EBCA87ull) ^
                 (static_cast<uint64_t>(static_cast<uint32_t>(z)) * 0xC2B2AE3D27D4EB4Full);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<float>(h >> 40) / static_cast<float>(1ull << 23) - 1.0f;
  }
  uint64_t seed_;
};

}  // namespace vk::content
