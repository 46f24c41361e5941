/*
 * Animates the lamps as a chain of routines: Start folds them down and launches Open, which awaits
 * each wait and turn in order.
 */
#include "game/garage/pop_up_headlights.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/scene/transform.h"

namespace vk::game {

using engine::Quaternion;

Quaternion PopUpHeadlights::Down() { return Quaternion::Euler({-90.0f, 0.0f, 0.0f}); }

Quaternion PopUpHeadlights::Up(int degree) {
  // The angle is added to the folded -90 degrees: 30 gives -120, and 0 equals Down().
  return Quaternion::Euler({-static_cast<float>(degree) - 90.0f, 0.0f, 0.0f});
}

void PopUpHeadlights::Start() {
  transform().SetLocalRotation(Down());
  StartRoutine(Open());
}

engine::Routine PopUpHeadlights::Turn(Quaternion from, Quaternion to) {
  float time = 0.0f;
  while (time < turnTime) {
    time += engine::Time::DeltaTime();
    // The clamp makes the turn end exactly at `to`: frames of 0.4 seconds give 0.4, 0.8, then 1.0
    // instead of 1.2.
    transform().SetLocalRotation(Quaternion::Lerp(from, to, std::min(time / turnTime, 1.0f)));
    if (time >= turnTime) break;
    co_await engine::WaitForNextFrame();
  }
}

engine::Routine PopUpHeadlights::Open() {
  Quaternion start = Down(), end = Up(degree);
  co_await engine::WaitForSeconds(wait);
  co_await Turn(start, end);
  if (!night) {
    co_await engine::WaitForSeconds(wait);
    co_await Turn(end, start);
  }
  finished = true;
}

}  // namespace vk::game
