#pragma once
// Storage with a fresh in-memory store and temporary data and packed folders for each test: the wired
// process of WiredApp, which takes them away afterwards, so that no test depends on another's stored
// values.

#include "engine/platform/memory_preference_store.h"
#include "game/persistence/storage.h"
#include "tests/game/config/wired_app.h"

namespace vk::game::testing {

class StorageFixture : public WiredApp {};

}  // namespace vk::game::testing
