#include "game/config/profile_services.h"

namespace vk::game {

std::unique_ptr<IAppServices> MakeProfileServices() { return nullptr; }

}  // namespace vk::game
