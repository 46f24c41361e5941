#include "engine/platform/file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "tests/engine/platform/temp_folder.h"

namespace vk::engine {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), folder).string());
  return names;
}

void Touch(const fs::path& path, std::chrono::seconds age) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "left over";
  fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

TEST(FileSystem, RemovesOnlyTheStaleTemporariesOfInterruptedWrites) {
  testing::TempFolder folder;
  const fs::path root = folder.Path();
  Touch(root / ".progress.txt.Ab3dE9", std::chrono::minutes(5));          // an interrupted save
  Touch(root / "ghosts" / ".12.bin.QWERTY", std::chrono::minutes(5));     // below, too
  Touch(root / ".progress.txt.Zz9999", std::chrono::seconds(0));          // a save under way elsewhere
  Touch(root / "progress.txt", std::chrono::minutes(5));                  // the files themselves
  Touch(root / "notes.txt.ABCDEF", std::chrono::minutes(5));              // not of our naming
  Touch(root / ".hidden", std::chrono::minutes(5));
  Touch(root / ".progress.txt.Ab3d-9", std::chrono::minutes(5));
  EXPECT_EQ(FileSystem::RemoveStaleTemporaries(root, std::chrono::minutes(1)), 2u);
  EXPECT_EQ(Names(root), (std::set<std::string>{".progress.txt.Zz9999", "progress.txt", "notes.txt.ABCDEF",
                                                ".hidden", ".progress.txt.Ab3d-9"}));
  EXPECT_EQ(FileSystem::RemoveStaleTemporaries(root / "missing", std::chrono::minutes(1)), 0u);
}

// Before: a save killed while writing left its ".progress.txt.XXXXXX" behind for good (20 of them
// after 50 kills). Now the data is written into a file without a name, and whatever a kill in the
// moment before the rename leaves is what the start-up sweep removes.
TEST(FileSystem, AWriterKilledMidWriteLeavesTheOldFileAndNoTemporary) {
  testing::TempFolder folder;
  const fs::path target = folder.Path() / "progress.txt";
  FileSystem::WriteTextAtomically(target, std::string(256 * 1024, 'a'));
  std::mt19937 random(7);
  for (int kill = 0; kill < 30; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (char version = 'b';; version = version == 'z' ? 'b' : static_cast<char>(version + 1))
        FileSystem::WriteTextAtomically(target, std::string(256 * 1024, version));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 20000));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string text = FileSystem::ReadText(target);
    ASSERT_EQ(text.size(), 256u * 1024) << "kill " << kill;
    EXPECT_EQ(text.find_first_not_of(text.front()), std::string::npos) << "a torn file after kill " << kill;
  }
  // Only a kill in the moment between naming the written file and the rename leaves one.
  const size_t left = Names(folder.Path()).size() - 1;
  std::printf("temporary files left by 30 kills: %zu\n", left);
  EXPECT_EQ(FileSystem::RemoveStaleTemporaries(folder.Path(), std::chrono::seconds(0)), left);
  EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"progress.txt"});
}

}  // namespace
}  // namespace vk::engine
