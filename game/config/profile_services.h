#pragma once
// The application services backed by the stored profile, the preferences and the online account.

#include <memory>

#include "game/config/app_services.h"

namespace vk::game {

// Opens the player's preference store under the user data folder, points Storage at it and at the packed
// folder, and wires the online services (settings, word list, protected sign-in storage). Throws when the
// folder or the store cannot be opened (the error says which and why); online problems only switch it off.
std::unique_ptr<IAppServices> MakeProfileServices();

}  // namespace vk::game
