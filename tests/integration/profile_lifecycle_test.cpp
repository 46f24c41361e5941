// The wired application against the real stored profile: a SQLite preference store in a temporary user
// folder, as a player's machine has it, with each run of the game wired and unwired by the composition
// root as `main` does.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/platform/clock.h"
#include "engine/ui/font.h"
#include "game/audio/sound_controller.h"
#include "game/config/app_wiring.h"
#include "game/config/game_app.h"
#include "game/config/region.h"
#include "game/config/scene.h"
#include "game/menu/login.h"
#include "game/persistence/storage.h"
#include "game/progression/award.h"
#include "game/progression/preference.h"
#include "game/progression/progress.h"
#include "tests/game/config/wired_app.h"

namespace vk::game {
namespace {

namespace fs = std::filesystem;

class ProfileLifecycleTest : public testing::WiredApp {
 protected:
  void SetUp() override {
    WiredApp::SetUp();
    Restart();  // on the SQLite store
  }
  // Boots the game, runs a few frames and quits the way the platform says goodbye.
  void RunOnce() {
    GameApp app(&wiring->Services());
    app.Boot();
    app.RunHeadless(5, 0.02f);
  }
  fs::path User() const { return root / "user"; }
};

TEST_F(ProfileLifecycleTest, FirstRunCreatesTheProfileAndQuitCountsTheRun) {
  RunOnce();
  EXPECT_EQ(Storage::Get(IntCell::RunId), 1);
  EXPECT_TRUE(fs::is_directory(User() / "Data" / "CarGhost" / "BuildIn"));
  EXPECT_TRUE(fs::is_directory(User() / "Data" / "CarGhost" / "Your"));
  EXPECT_TRUE(Progress::GetCarSave("Toreno").IsPurchased());
  EXPECT_TRUE(Progress::GetCarSave("MRtoo").IsPurchased());

  Restart();
  RunOnce();
  EXPECT_EQ(Storage::Get(IntCell::RunId), 2);
}

TEST_F(ProfileLifecycleTest, AKilledFirstRunDoesNotLoseTheProfileItCreated) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The first run creates the profile, earns cash and dies without a quit notice.
    GameApp app(&wiring->Services());
    app.Boot();
    Progress::Pay(-500);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));

  Restart();
  EXPECT_EQ(Storage::Get(IntCell::RunId), 0) << "the killed run sent no quit notice";
  RunOnce();
  EXPECT_EQ(Progress::Cash(), 500) << "the stored profile was loaded, not replaced";
  EXPECT_EQ(Storage::Get(IntCell::RunId), 1);
}

TEST_F(ProfileLifecycleTest, DailyRewardsLeftSurviveARunAndRefillOnANewDay) {
  RunOnce();
  ASSERT_EQ(Storage::Get(ByteCell::LeftDailyRewards), 3);
  // Two rewards were used today.
  Restart();
  Storage::Set(ByteCell::LeftDailyRewards, 1);
  RunOnce();
  EXPECT_EQ(Storage::Get(ByteCell::LeftDailyRewards), 1);
  // The last play was long ago: the next start refills them.
  Restart();
  Storage::Set(StringCell::LastPlayed, "2000-01-01");
  RunOnce();
  EXPECT_EQ(Storage::Get(ByteCell::LeftDailyRewards), 3);
}

TEST_F(ProfileLifecycleTest, DailyRewardsRefillOnTheFirstStartAfterMidnight) {
  clock.Set(engine::SetClock::Local(2024, 3, 1, 23, 59, 50));
  RunOnce();
  ASSERT_EQ(Storage::Get(StringCell::LastPlayed), "2024-03-01");
  Restart();
  Storage::Set(ByteCell::LeftDailyRewards, 0);  // all three used before midnight
  clock.Advance(std::chrono::seconds(5));        // 23:59:55, the same day
  RunOnce();
  EXPECT_EQ(Storage::Get(ByteCell::LeftDailyRewards), 0);
  Restart();
  clock.Advance(std::chrono::seconds(10));  // 00:00:05 the next day
  RunOnce();
  EXPECT_EQ(Storage::Get(ByteCell::LeftDailyRewards), 3);
  EXPECT_EQ(Storage::Get(StringCell::LastPlayed), "2024-03-02");
}

// The whole wired application twice in one process: the second run sees nothing the first one left in
// memory (under ASan this also shows that unwiring frees what wiring made).
TEST(WiredApplication, StartsAndStopsTwiceInOneProcessWithoutStaleState) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_FALSE(AppWiring::IsWired());
    EXPECT_FALSE(Storage::HasStore());
    EXPECT_TRUE(Scene::IsFirstScene());
    EXPECT_EQ(Progress::Cash(), 0);
    EXPECT_TRUE(Award::Awards().empty());
    EXPECT_EQ(SoundController::Instance(), nullptr);
    EXPECT_THROW(engine::Font::Default(), engine::FontError) << "no fonts before wiring or after unwiring";

    char pattern[] = "/tmp/vk-twice-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path folder = pattern;
    engine::SetClock clock(engine::SetClock::Local(2024, 3, 1));
    {
      AppWiring::Options options;
      options.userData = folder / "user";
      options.packed = folder / "packed";
      fs::create_directories(options.userData);
      options.clock = &clock;
      options.online = false;
      AppWiring wiring(std::move(options));
      GameApp app(&wiring.Services());
      app.Boot();
      EXPECT_EQ(Storage::Get(IntCell::RunId), 0) << "a fresh user folder each run";
      EXPECT_NE(SoundController::Instance(), nullptr) << "the application object's sound player is the run's";
      EXPECT_EQ(engine::Font::Default()->Name(), "DejaVuSans.ttf");
      Progress::Pay(-700);
      Award::Add(100, "Stale");
      app.RunHeadless(5, 0.02f);
      EXPECT_EQ(Storage::Get(IntCell::RunId), 1);
    }
    fs::remove_all(folder);
  }
}

TEST(WiredApplication, HoldersUsedBeforeWiringFailWithAFixedMessage) {
  ASSERT_FALSE(AppWiring::IsWired());
  struct Case {
    const char* holder;
    void (*use)();
    const char* message;
  };
  const Case cases[] = {
      {"clock", [] { engine::Clock::Now(); }, "engine::Clock is read before the composition root wired it"},
      {"storage", [] { Storage::Get(IntCell::RunId); }, "Storage has no preference store"},
      {"today", [] { Progress::Today(); }, "engine::Clock is read before the composition root wired it"},
      {"login words", [] { MainMenu::Login::Words(); }, "the forbidden words are read before the composition root set them"},
  };
  for (const Case& c : cases) {
    try {
      c.use();
      ADD_FAILURE() << c.holder << " was used without wiring";
    } catch (const std::logic_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.holder << ": " << error.what();
    }
  }
  try {
    engine::Font::Default();
    ADD_FAILURE() << "the default font was used without wiring";
  } catch (const engine::FontError& error) {
    EXPECT_STREQ(error.what(), engine::Font::kNotLoaded);
  }
}

TEST(WiredApplication, OneWiringAtATime) {
  char pattern[] = "/tmp/vk-once-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  fs::path folder = pattern;
  auto options = [&] {
    AppWiring::Options o;
    o.userData = folder;
    o.packed = folder;
    o.online = false;
    return o;
  };
  {
    AppWiring first(options());
    EXPECT_THROW(AppWiring second(options()), std::logic_error);
    EXPECT_TRUE(Storage::HasStore()) << "the refused second wiring left the first one alone";
  }
  EXPECT_FALSE(AppWiring::IsWired());
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vk::game
