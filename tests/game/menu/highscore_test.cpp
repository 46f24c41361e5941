// The highscore table against a small loopback server started here: the rows it shows, the player's own
// row in the selection colour wherever it stands, a short or empty table, and what the request asked.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/menu/highscore.h"
#include "game/online/online_settings.h"
#include "game/online/response.h"
#include "game/online/web_server.h"
#include "game/ui/ui_style.h"
#include "menu_fixture.h"
#include "tests/game/online/online_fixture.h"

namespace vk::game::testing {
namespace {

class HighscoreTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    ::setenv("NO_PROXY", "127.0.0.1,localhost,::1", 1);
    ::setenv("no_proxy", "127.0.0.1,localhost,::1", 1);
    ::setenv("VK_NETWORK_REACHABLE", "1", 1);
  }
  void TearDown() override {
    MenuTest::TearDown();
    // Unusable settings that say why (default-made settings carry no reason, which the client cannot log).
    WebServer::Configure(OnlineSettings::Make("", ""));
    ::unsetenv("VK_NETWORK_REACHABLE");
  }
  // Opens the table of road 1, downhill A, and runs frames until it is shown (or 10 s pass).
  MainMenu::Highscore& Fetch(MainMenu& menu, const std::string& origin) {
    WebServer::Configure(OnlineSettings::Make(origin, testSecret, 5.0f));
    menu.ShowHighscoreMaps();
    menu.ShowMapSections(0);
    menu.SelectMapSection(0);
    auto& table = menu.HighscoreWindow();
    for (int i = 0; i < 1000 && !table.highscoreTableLoaded; ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Frames(2);
    return table;
  }
  static std::string Page(const std::string& payload) { return "<html><!--START-->" + payload + "<!--END--></html>"; }
};

TEST_F(HighscoreTest, TheTableShowsTheRowsAndLightsThePlayersOwnWhereverItStands) {
  ReturningPlayer();
  MainMenu& menu = Boot();
  PlinxAccount::isSignedIn = true;
  PlinxAccount::nick = "Mira";
  std::string rows;
  for (int i = 1; i <= 10; ++i) {
    rows += std::to_string(i) + "\t" + std::to_string(60000 + i * 1234) + "\t" + (i == 7 ? "Mira" : "Driver" + std::to_string(i)) + "\n";
  }
  auto server = LoopbackServer::Answering(Page(rows));
  MainMenu::Highscore& table = Fetch(menu, server->Origin());
  ASSERT_TRUE(table.highscoreTableLoaded);
  EXPECT_EQ(table.table[0].place->GetText(), "1");
  EXPECT_EQ(table.table[0].time->GetText(), "01:01.23");
  EXPECT_EQ(table.table[9].name->GetText(), "Driver10");
  for (int i = 0; i < 10; ++i) {
    bool lit = table.table[static_cast<size_t>(i)].background->GetColor() == UiColors::Selection;
    EXPECT_EQ(lit, i == 6) << i;
  }
  // A signed-in player who never drove the section only asked for the table.
  std::vector<LoopbackServer::Received> asked = server->Requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].body.find("getHighscore"), std::string::npos);
  EXPECT_EQ(asked[0].body.find("setHighscore"), std::string::npos);
}

TEST_F(HighscoreTest, AShortTableLeavesTheRestEmptyAndARefillClearsAnOldHighlight) {
  ReturningPlayer();
  MainMenu& menu = Boot();
  PlinxAccount::isSignedIn = true;
  PlinxAccount::nick = "Mira";
  auto first = LoopbackServer::Answering(Page("1\t50000\tMira\n2\t51000\tOlek\n"));
  MainMenu::Highscore& table = Fetch(menu, first->Origin());
  EXPECT_EQ(table.table[0].background->GetColor(), UiColors::Selection);
  EXPECT_EQ(table.table[2].name->GetText(), "");
  EXPECT_EQ(table.table[2].time->GetText(), "");
  // The same window again, with the player now second: the rows are refilled, not made again.
  menu.Return();
  menu.Return();
  Frames(1);
  auto second = LoopbackServer::Answering(Page("1\t49000\tOlek\n2\t50000\tMira\n"));
  table.highscoreTableLoaded = true;
  WebServer::Configure(OnlineSettings::Make(second->Origin(), testSecret, 5.0f));
  menu.ShowMapSections(0);
  menu.SelectMapSection(0);
  for (int i = 0; i < 400 && second->Requests().empty(); ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int i = 0; i < 100 && table.table[0].name->GetText() != "Olek"; ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(table.table[0].name->GetText(), "Olek");
  EXPECT_NE(table.table[0].background->GetColor(), UiColors::Selection);
  EXPECT_EQ(table.table[1].background->GetColor(), UiColors::Selection);
  EXPECT_EQ(table.container->ChildCount(), 11);  // the header and ten rows, made once
}

TEST_F(HighscoreTest, AnEmptyTableShowsEmptyRowsAndNobodyIsLit) {
  ReturningPlayer();
  MainMenu& menu = Boot();
  auto server = LoopbackServer::Answering(Page(""));
  MainMenu::Highscore& table = Fetch(menu, server->Origin());
  ASSERT_TRUE(table.highscoreTableLoaded);
  for (const TableRowScore& row : table.table) {
    EXPECT_EQ(row.place->GetText(), "");
    EXPECT_EQ(row.name->GetText(), "");
    EXPECT_NE(row.background->GetColor(), UiColors::Selection);
  }
  // Said in words over the empty rows.
  ASSERT_NE(table.status, nullptr);
  EXPECT_TRUE(table.status->gameObject().ActiveSelf());
  EXPECT_EQ(table.status->GetText(), MainMenu::Highscore::noTimes);
}

TEST_F(MenuTest, WithoutTheServerTheTableSaysSoAndGoingBackStillWorks) {
  ReturningPlayer();
  // Highscores, the first road, section A; then back to the sections window.
  std::vector<std::string> trace = Play(R"({"frame": 6, "key": "Down"}
{"frame": 10, "key": "Return"}
{"frame": 16, "key": "Return"}
{"frame": 22, "key": "Return"}
{"frame": 40, "key": "Escape"}
{"frame": 50, "quit": true}
)");
  EXPECT_TRUE(InOrder(trace, {R"("open","window":"MainMenu.Highscore")",
                              R"("error":"The highscores cannot be reached right now")", R"("focus","element":"Back")",
                              R"("close","window":"MainMenu.Highscore")", R"("resume","window":"MainMenu.Section")"}));
}

}  // namespace
}  // namespace vk::game::testing
