/*
 * Forwards the engine's reachability answer, asking afresh on each call.
 */
#include "game/config/device.h"

#include "engine/platform/network_reachability.h"

namespace vk::game {

bool Device::InternetConnection() { return engine::NetworkReachability::IsReachable(); }

}  // namespace vk::game
