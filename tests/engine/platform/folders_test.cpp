/*
 * Checks how the platform layer picks its folders, reads the system language and reads and writes
 * files. The folder and language rules are tried through functions that take the environment's
 * values as arguments, so the tests need not change the real environment. The file tests work in a
 * temporary folder and count its entries afterwards to find leftovers.
 */
#include "engine/platform/folders.h"

#include <gtest/gtest.h>

#include "engine/platform/file_system.h"
#include "engine/platform/system_language.h"
#include "temp_folder.h"

namespace vk::engine {
namespace {

using testing::TempFolder;

TEST(Folders, UserDataFolderFollowsXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An empty value counts as unset, just as null does, and falls back to the home folder.
  const Case cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/vellimorsk"},
      {nullptr, "/home/p", "/home/p/.local/share/vellimorsk"},
      {"", "/home/p", "/home/p/.local/share/vellimorsk"},
      {"relative/dir", "/home/p", "/home/p/.local/share/vellimorsk"},  // relative values are invalid
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Folders::ResolveUserDataFolder(c.xdg, c.home), std::filesystem::path(c.expected))
        << (c.xdg ? c.xdg : "(unset)");
  }
  // With neither value there is no folder to fall back on, so the call throws instead of returning
  // an empty path.
  EXPECT_THROW(Folders::ResolveUserDataFolder(nullptr, nullptr), FoldersError);
}

TEST(Folders, PackedFolderPrefersVariableThenInstallThenBuildTree) {
  TempFolder folder;
  auto prefix = folder.Path() / "prefix";
  auto executable = prefix / "bin" / "vellimorsk";
  auto build = folder.Path() / "build" / "share" / "vellimorsk";
  auto install = folder.Path() / "configured";
  FileSystem::CreateFolders(build);

  EXPECT_EQ(Folders::ResolvePackedFolder("/override", executable, build, install), "/override");
  // The installed place is worked out from the executable, as share beside its bin folder. It does
  // not exist yet, so the build tree is used.
  EXPECT_EQ(Folders::ResolvePackedFolder(nullptr, executable, build, install), build);  // nothing installed yet
  FileSystem::CreateFolders(prefix / "share" / "vellimorsk");
  // An empty variable is no override. The build folder still exists, so this also shows that the
  // installed one goes first.
  EXPECT_EQ(Folders::ResolvePackedFolder("", executable, build, install), prefix / "share" / "vellimorsk");
  // Nothing lies beside this executable and the build folder is absent; the configured path is the
  // last resort and is returned although it was never created.
  EXPECT_EQ(Folders::ResolvePackedFolder(nullptr, folder.Path() / "x" / "y", folder.Path() / "none", install),
            install);
}

TEST(Folders, ExecutablePathIsThisTest) {
  // Tied to the name of the test binary: renaming that target means changing this string.
  EXPECT_EQ(Folders::ExecutablePath().filename(), "test_engine_platform");
}

// The first argument that is neither null nor empty decides, and what follows the language, such
// as _DE@euro, is dropped. The C locale names no language and gives an empty code.
TEST(SystemLanguage, ReadsTheLanguagePartOfTheLocale) {
  EXPECT_EQ(SystemLanguage::CodeFrom(nullptr, nullptr, "en_GB.UTF-8"), "en");
  EXPECT_EQ(SystemLanguage::CodeFrom("de_DE@euro", nullptr, "en_US"), "de");
  EXPECT_EQ(SystemLanguage::CodeFrom("", "fr_FR", "en_US"), "fr");
  EXPECT_EQ(SystemLanguage::CodeFrom(nullptr, nullptr, "C.UTF-8"), "");
  EXPECT_EQ(SystemLanguage::CodeFrom(nullptr, nullptr, nullptr), "");
}

TEST(FileSystem, AtomicWriteReplacesTheWholeFile) {
  TempFolder folder;
  auto path = folder.Path() / "a.txt";
  FileSystem::WriteTextAtomically(path, "a much longer first text");
  // The second text is shorter on purpose: writing over the old file in place would leave the tail
  // of the first.
  FileSystem::WriteTextAtomically(path, "short");
  EXPECT_EQ(FileSystem::ReadText(path), "short");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++entries;
  EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

TEST(FileSystem, AFailedWriteLeavesNoTemporaryFile) {
  TempFolder folder;
  auto target = folder.Path() / "busy";
  FileSystem::CreateFolders(target / "child");  // a non-empty folder cannot be replaced by a file
  EXPECT_THROW(FileSystem::WriteTextAtomically(target, "x"), FileError);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(FileSystem, ReadingAMissingFileSaysSo) {
  TempFolder folder;
  try {
    FileSystem::ReadBytes(folder.Path() / "none.bin");
    // Leaves the test as failed if the read did not throw, since the checks sit in the handler.
    FAIL();
  } catch (const FileError& error) {
    EXPECT_TRUE(error.NotFound());
    EXPECT_NE(std::string(error.what()).find("none.bin"), std::string::npos);
  }
  try {
    // A folder exists but cannot be read as a file, so it must raise an error that is not the
    // missing-file kind.
    FileSystem::ReadBytes(folder.Path());
    FAIL();
  } catch (const FileError& error) {
    EXPECT_FALSE(error.NotFound());
  }
}

}  // namespace
}  // namespace vk::engine
