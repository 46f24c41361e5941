#pragma once
// Gives Storage a fresh in-memory store and temporary data and packed folders for each test, and takes
// them away afterwards, so that no test depends on another's stored values.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/memory_preference_store.h"
#include "game/persistence/storage.h"

namespace vk::game::testing {

class StorageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vk-storage-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    auto memory = std::make_unique<engine::MemoryPreferenceStore>();
    store = memory.get();
    Storage::SetStore(std::move(memory));
    Storage::SetFolders(root / "user", root / "packed");
    std::filesystem::create_directories(root / "packed");
  }
  void TearDown() override {
    Storage::SetStore(nullptr);
    Storage::SetFolders({}, {});
    std::error_code error;
    std::filesystem::remove_all(root, error);
  }

  std::filesystem::path root;
  engine::MemoryPreferenceStore* store = nullptr;  // owned by Storage
};

}  // namespace vk::game::testing
