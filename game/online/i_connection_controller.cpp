/*
 * Turns a progress fraction into percent text: 0.125 becomes 12.5 and then "Loading 12%".
 */
#include "game/online/i_connection_controller.h"

#include "engine/core/rounding.h"

namespace vk::game {

std::string IConnectionController::LoadingText(float progress) {
  return "Loading " + std::to_string(engine::RoundHalfEvenToInt(progress * 100.0f)) + "%";
}

}  // namespace vk::game
