// The application object against the real stored profile: a SQLite preference store in a temporary
// user folder, as a player's machine has it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/sqlite_preference_store.h"
#include "game/config/game_app.h"
#include "game/config/region.h"
#include "game/persistence/storage.h"
#include "game/progression/preference.h"
#include "game/progression/progress.h"
#include "game/progression/progression_services.h"

namespace vk::game {
namespace {

namespace fs = std::filesystem;

class ProfileLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vk-profile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    OpenStore();
  }
  void TearDown() override {
    Storage::SetStore(nullptr);
    Progress::Reset();
    Region::SetMeasureSource(nullptr);
    Region::SetMeasure(Region::MeasureUnit::KM);
    fs::remove_all(folder);
  }
  // A fresh process's view of the store: reopen the file and forget what the statics held.
  void OpenStore() {
    Progress::Reset();
    Storage::SetStore(std::make_unique<engine::SqlitePreferenceStore>(folder / "preferences.sqlite"));
    Storage::SetFolders(folder, folder / "packed");
  }
  // Boots the game, runs a few frames and quits the way the platform says goodbye.
  void RunOnce() {
    ProgressionServices services;
    GameApp app(&services);
    app.Boot();
    app.RunHeadless(5, 0.02f);
  }

  fs::path folder;
};

TEST_F(ProfileLifecycleTest, FirstRunCreatesTheProfileAndQuitCountsTheRun) {
  RunOnce();
  EXPECT_EQ(Storage::Get(IntCell::RunId), 1);
  EXPECT_TRUE(fs::is_directory(folder / "Data" / "CarGhost" / "BuildIn"));
  EXPECT_TRUE(fs::is_directory(folder / "Data" / "CarGhost" / "Your"));
  EXPECT_TRUE(Progress::GetCarSave("Toreno").IsPurchased());
  EXPECT_TRUE(Progress::GetCarSave("MRtoo").IsPurchased());

  OpenStore();
  RunOnce();
  EXPECT_EQ(Storage::Get(IntCell::RunId), 2);
}

TEST_F(ProfileLifecycleTest, AKilledFirstRunDoesNotLoseTheProfileItCreated) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The first run creates the profile, earns cash and dies without a quit notice.
    ProgressionServices services;
    GameApp app(&services);
    app.Boot();
    Progress::Pay(-500);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));

  OpenStore();
  EXPECT_EQ(Storage::Get(IntCell::RunId), 0) << "the killed run sent no quit notice";
  RunOnce();
  EXPECT_EQ(Progress::Cash(), 500) << "the stored profile was loaded, not replaced";
  EXPECT_EQ(Storage::Get(IntCell::RunId), 1);
}

TEST_F(ProfileLifecycleTest, DailyRewardsLeftSurviveARunAndRefillOnANewDay) {
  RunOnce();
  ASSERT_EQ(Storage::Get(ByteCell::LeftDailyRewards), 3);
  // Two rewards were used today.
  OpenStore();
  Storage::Set(ByteCell::LeftDailyRewards, 1);
  RunOnce();
  EXPECT_EQ(Storage::Get(ByteCell::LeftDailyRewards), 1);
  // The last play was yesterday: the next start refills them.
  OpenStore();
  Storage::Set(StringCell::LastPlayed, "2000-01-01");
  RunOnce();
  EXPECT_EQ(Storage::Get(ByteCell::LeftDailyRewards), 3);
}

}  // namespace
}  // namespace vk::game
