#pragma once
// The application services backed by the stored profile, the preferences and the online account, with the
// whole process wired for them: a forwarding form of AppWiring for callers that only keep the services.

#include <memory>

#include "game/config/app_services.h"

namespace vk::game {

// Wires the process as AppWiring() does (the player's folders, store, clock and online services) for as
// long as the returned services live. Throws when the folder or the store cannot be opened (the error
// says which and why); online problems only switch it off.
std::unique_ptr<IAppServices> MakeProfileServices();

}  // namespace vk::game
