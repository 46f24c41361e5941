#pragma once
// The application services backed by the stored profile, the preferences and the online account.

#include <memory>

#include "game/config/app_services.h"

namespace vk::game {

// Opens the player's preference store under the user data folder and points Storage at it and at the
// packed folder. Throws when the folder or the store cannot be opened (the error says which and why).
std::unique_ptr<IAppServices> MakeProfileServices();

}  // namespace vk::game
