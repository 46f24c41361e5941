// The steady physics step allocates nothing: no operator new (the game, the engine, the standard
// library) and nothing from Bullet's allocator, once the drive is under way.

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "game/car/scenario.h"

namespace {
long allocations = 0;
bool counting = false;

void* TryAllocate(std::size_t size) noexcept {
  if (counting) ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}

void* Allocate(std::size_t size) {
  if (void* p = TryAllocate(size)) return p;
  throw std::bad_alloc();
}

void* BulletAllocate(size_t size) {
  if (counting) ++allocations;
  return std::malloc(size);
}
void BulletFree(void* p) { std::free(p); }
}  // namespace

// Every form that pairs with the replaced deletes, the nothrow ones too (the standard library's
// temporary buffers use them): memory from a form left out would reach free() from another allocator.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace vk::game::testing {
namespace {

long AllocationsOver(const char* text, int warmUp, int counted) {
  btAlignedAllocSetCustom(BulletAllocate, BulletFree);
  long result = 0;
  {
    ScenarioRunner runner(Scenario::Parse(text));
    for (int i = 0; i < warmUp; ++i) runner.StepOnce();
    allocations = 0;
    counting = true;
    for (int i = 0; i < counted; ++i) runner.StepOnce();
    counting = false;
    result = allocations;
  }
  btAlignedAllocSetCustom(nullptr, nullptr);
  return result;
}

TEST(SteadyStepAllocationTest, DrivingSteeringAndBrakingAllocateNothing) {
  struct Case {
    const char* what;
    const char* scenario;
  };
  const Case cases[] = {
      {"full gas on the flat",
       R"({"car": "Toreno", "drift": "Advanced", "steps": 900, "inputs": [{"gas": true}]})"},
      {"weaving downhill, then braking and reversing",
       R"({"car": "MRtoo", "steps": 900, "ground": {"slopeDegrees": 6},
           "inputs": [{"gas": true, "steer": 0.5}, {"from": 400, "to": 599, "gas": true, "steer": -0.6},
                      {"from": 600, "to": 899, "brake": true, "steer": 0.3}]})"},
      {"scraping along a wall",
       R"({"car": "Toreno", "startSpeed": 80, "boost": false, "steps": 900,
           "ground": {"walls": [{"distance": 12, "angleDegrees": 70}]}, "inputs": [{"gas": true, "steer": 0.4}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AllocationsOver(c.scenario, 300, 600), 0);
  }
}

}  // namespace
}  // namespace vk::game::testing
