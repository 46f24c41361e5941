/*
 * Plays the account window that opens after a race, from ShowAccount on the race display to its
 * closing by Quit or Continue. Awards are queued with Award::Add before the window is shown; it
 * then adds them one by one to the experience it was given while Run drives the frames. The
 * window's hooks and the sign-in flag are static, so whatever a test or SetUp puts there has to be
 * taken back before the next test.
 */
#include "game/menu/account.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/online/plinx_account.h"
#include "game/race/library.h"
#include "game/race/stock.h"
#include "game/race/menu.h"
#include "game/race/ui.h"
#include "game/ui/ui_root.h"
#include "game/ui/windows_controller.h"
#include "tests/game/progression/progression_fixture.h"

namespace vk::game {
namespace {

// The race display alone, with the account window wired as the composition root wires it.
class AccountTest : public testing::ProgressionFixture {
 protected:
  void SetUp() override {
    ProgressionFixture::SetUp();
    engine::Screen::SetSize(1280, 720);
    runtime = std::make_unique<engine::Runtime>();
    UiRoot& root = UiRoot::Build("RaceUI");
    ui = &root.Canvas().AddComponent<UI>();
    ui->canvas = &root.Windows();
    UI::SetAccountTemplate([] { return MainMenu::Account::BuildTemplate(); });
    MainMenu::Account::newLevelAudio = [this] { ++levelSounds; };
    ui->Begin();
  }
  // The sound hook captures this fixture, so it must be cleared before the fixture goes. Once the
  // runtime is reset, `ui` must not be used.
  void TearDown() override {
    MainMenu::Account::newLevelAudio = nullptr;
    UI::SetAccountTemplate(nullptr);
    runtime.reset();
    ProgressionFixture::TearDown();
  }
  // Rounds up to whole frames, so checks stay a tenth of a second away from the moment an award is
  // due.
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) runtime->Frame(1.0f / 60.0f);
  }
  // Null when another kind of window is on top, so check it before use.
  MainMenu::Account* Account() const { return dynamic_cast<MainMenu::Account*>(ui->Top()); }
  // The bar's fill is its right anchor, a share from 0 to 1.
  static float Bar(const MainMenu::Account& account) {
    return account.expBar->gameObject().GetComponent<engine::RectTransform>()->AnchorMax().x;
  }

  std::unique_ptr<engine::Runtime> runtime;
  UI* ui = nullptr;
  int levelSounds = 0;
};

TEST_F(AccountTest, ThreeAwardsComeOneASecondOverThePauseMenuAndTheBarEndsAfterTheThird) {
  Award::Add(200, "Completed");
  Award::Add(150, "First win");
  Award::Add(250, "Bronze medal");
  ui->ShowAccount(Exp(1000));
  MainMenu::Account* account = Account();
  ASSERT_NE(account, nullptr);
  EXPECT_NE(dynamic_cast<Menu*>(account->Owner()), nullptr);  // over the pause menu
  EXPECT_TRUE(account->gameContainer->ActiveSelf());
  EXPECT_FALSE(account->menuContainer->ActiveSelf());
  // The first award shows at once, the second after one second and the third after two. The runs
  // below add up to 0.9, 1.1, 2.1 and 4.1 seconds.
  EXPECT_EQ(account->Lines(), 1);
  Run(0.9f);
  EXPECT_EQ(account->Lines(), 1);
  Run(0.2f);
  EXPECT_EQ(account->Lines(), 2);
  Run(1.0f);
  EXPECT_EQ(account->Lines(), 3);
  Run(2.0f);
  EXPECT_EQ(account->Lines(), 3);
  // 1000 + 200 + 150 + 250 = 1600, still below the 2080 that level 1 needs, so no level sound is
  // due.
  EXPECT_EQ(account->ShownExp().value, 1600);
  EXPECT_NEAR(Bar(*account), 1600.0f / 2080.0f, 1e-4f);
  EXPECT_EQ(levelSounds, 0);
}

TEST_F(AccountTest, AnAwardOverALevelBoundaryPlaysTheLevelUpOnceAndShowsTheNewLevel) {
  Award::Add(200, "Completed");
  Award::Add(150, "First win");
  ui->ShowAccount(Exp(2000));
  MainMenu::Account* account = Account();
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->accountLevel->GetText(), "2");  // the first award crosses 2080 at once
  Run(3.0f);
  EXPECT_EQ(levelSounds, 1);
  EXPECT_EQ(account->ShownExp().level, 2);
  // 2000 + 200 passes 2080 and leaves 120 in level 2; the second award makes it 270 of that
  // level's 2163.
  EXPECT_EQ(account->ShownExp().value, 270);
  EXPECT_NEAR(Bar(*account), 270.0f / 2163.0f, 1e-4f);
}

TEST_F(AccountTest, ClosingWhileTheAwardsPlayStopsThem) {
  for (int i = 0; i < 4; ++i) Award::Add(100, "Award");
  ui->ShowAccount(Exp(0));
  // Quit leads to the window's destruction, so a plain pointer could not be asked afterwards.
  engine::WeakHandle<MainMenu::Account> account = Account()->HandleAs<MainMenu::Account>();
  Run(1.1f);
  // Two of the four awards are still waiting when the window is closed.
  ASSERT_EQ(account->Lines(), 2);
  account->Quit();
  EXPECT_NE(dynamic_cast<Menu*>(ui->Top()), nullptr);
  Run(3.0f);
  EXPECT_FALSE(account);  // destroyable: gone after closing, and the playback with it
}

TEST_F(AccountTest, ContinuePostsTheRecordOnlyForASignedInPlayer) {
  int posts = 0;
  MainMenu::Account::postHighscore = [&](int32_t, int32_t time) {
    ++posts;
    EXPECT_EQ(time, 61000);
  };
  engine::GameObject::Create("Stock").AddComponent<Stock>();  // Info::MapId reads the map records
  Select(0, 0, 0);
  // CurrentSection follows the selection, so Select has to come first.
  Progress::CurrentSection().SetRecord(61000);
  ui->ShowAccount(Exp(0));
  Account()->Continue();
  EXPECT_EQ(posts, 0);
  PlinxAccount::isSignedIn = true;
  // Continue closed the first window, so a second one is needed for the signed-in case.
  ui->ShowAccount(Exp(0));
  Account()->Continue();
  PlinxAccount::isSignedIn = false;
  // The hook refers to the local `posts` and must not outlive this test.
  MainMenu::Account::postHighscore = nullptr;
  EXPECT_EQ(posts, 1);
  EXPECT_NE(dynamic_cast<Menu*>(ui->Top()), nullptr);
}

}  // namespace
}  // namespace vk::game
