#pragma once
// The application services backed by the stored profile, the preferences and the account.

#include <memory>

#include "game/config/app_services.h"

namespace vk::game {

// Null until the stored profile is wired in; the application object then loads and stores nothing.
std::unique_ptr<IAppServices> MakeProfileServices();

}  // namespace vk::game
