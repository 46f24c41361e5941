/*
 * Runs ghost files through Storage on a real folder: reading a packed ghost, replacing an own one,
 * and failing to save or read. Ghosts are compared by bits after a full save and load, so both the
 * file handling and the format are covered. A damaged file and an absent one must give different
 * exception types.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "engine/platform/file_system.h"
#include "game/ghost/ghost_file.h"
#include "ghost_test_data.h"
#include "tests/game/persistence/storage_fixture.h"

namespace vk::game {
namespace {

using GhostStorage = testing::StorageFixture;
using engine::FileSystem;

TEST_F(GhostStorage, ABuiltInGhostIsCopiedFromThePackedFolderAndRead) {
  GhostFile shipped = testing::MakeGhost(12);
  std::string name = GhostFile::GetFileName(true, GhostFile::MapName("Pass", 1, 1));
  FileSystem::CreateFolders(root / "packed" / "CarGhost" / "BuildIn");
  FileSystem::WriteBytesAtomically(root / "packed" / (name + ".bin"), shipped.ToBytes());
  EXPECT_TRUE(testing::SameBits(Storage::DeserializeFile<GhostFile>(name), shipped));
  // Checked after the read, since the ghost was placed only in the packed folder and reading it is
  // what makes the copy.
  EXPECT_TRUE(FileSystem::Exists(Storage::BinPath("CarGhost/BuildIn/PassUB")));
}

TEST_F(GhostStorage, SavingReplacesTheOwnGhostWhole) {
  std::string name = GhostFile::GetFileName(false, "MapDA");
  Storage::SerializeToFile(name, testing::MakeGhost(300));
  // Seed 9 gives other values as well as fewer samples, so leftovers of the first save would show.
  GhostFile shorter = testing::MakeGhost(3, 9);
  Storage::SerializeToFile(name, shorter);
  EXPECT_TRUE(testing::SameBits(Storage::DeserializeFile<GhostFile>(name), shorter));
}

TEST_F(GhostStorage, AFailedSaveKeepsThePreviousGhostUsable) {
  std::string name = GhostFile::GetFileName(false, "MapUC");
  GhostFile previous = testing::MakeGhost(4);
  Storage::SerializeToFile(name, previous);
  // A file-size limit makes the write fail part-way, as a full disk would (root ignores permissions).
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
  // the write returns an error instead.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // The floats of 200 samples alone take 200 x 32 = 6400 bytes, well over this. Only the soft
  // limit is lowered, so it can be raised again without privileges.
  small.rlim_cur = 1500;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  try {
    Storage::SerializeToFile(name, testing::MakeGhost(200));
  } catch (const engine::FileError&) {
    failed = true;
  }
  // Lifted before the expectations, so that they and later tests are not bound by it, and before
  // the signal handler comes back.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(testing::SameBits(Storage::DeserializeFile<GhostFile>(name), previous));
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Storage::BinPath(name).parent_path())) ++files;
  EXPECT_EQ(files, 1) << "a temporary file was left behind";
}

TEST_F(GhostStorage, ADamagedOwnGhostFailsToRead) {
  std::string name = GhostFile::GetFileName(false, "MapDF");
  std::vector<uint8_t> bytes = testing::MakeGhost(4).ToBytes();
  // Half a stream, stored as raw bytes: the file itself opens and reads, and the failure comes
  // from decoding it.
  bytes.resize(bytes.size() / 2);
  Storage::SaveBinaryFile(name, bytes);
  EXPECT_THROW(Storage::DeserializeFile<GhostFile>(name), GhostFileError);
  EXPECT_THROW(Storage::DeserializeFile<GhostFile>(GhostFile::GetFileName(false, "None")), engine::FileError);
}

}  // namespace
}  // namespace vk::game
