#pragma once
// Where a race stands: counting down, running, or past the finish (never back).

namespace vk::game {

enum class RacePhase { Countdown = 0, Started = 1, Finished = 2 };

}  // namespace vk::game
