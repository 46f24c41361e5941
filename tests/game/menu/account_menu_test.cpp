// The account corner of the main window, played from scripts: signed out it opens the sign-in window on
// its own stack and going back closes it; signed in it drops down its small menu, whose password entry
// reaches the login form and the password reset, and whose sign-out turns the corner back into "Sign In".

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/menu/account_menu.h"
#include "game/menu/account_windows.h"
#include "game/menu/main_window.h"
#include "menu_fixture.h"

namespace vk::game::testing {
namespace {

// Points on the 1920 x 1080 canvas from the bottom left: the corner and its drop-down.
constexpr const char* kCorner = "[1690, 1010]";
constexpr const char* kPasswordItem = "[1690, 808]";
constexpr const char* kSignOutItem = "[1690, 718]";

std::string Click(int frame, const char* at) {
  return R"({"frame": )" + std::to_string(frame) + R"(, "click": )" + at + "}\n";
}

TEST_F(MenuTest, SignedOutTheCornerOpensTheSignInWindowOnItsOwnStackAndGoingBackClosesIt) {
  ReturningPlayer();
  std::vector<std::string> trace = Play(Click(6, kCorner) + R"({"frame": 12, "key": "Escape"}
{"frame": 18, "key": "Escape"}
{"frame": 24, "quit": true}
)");
  EXPECT_TRUE(InOrder(trace, {R"("event":"accountMenu","signedIn":false,"label":"Sign In")",
                              R"("stack":"AccountMenu","action":"open","window":"SignInWindow")",
                              R"("stack":"AccountMenu","action":"close","window":"SignInWindow")",
                              R"("event":"accountMenu","signedIn":false)"}));
  // The second Escape found nothing of the corner's open and the main window stays (it is the bottom).
  EXPECT_FALSE(Has(trace, R"("action":"close","window":"MainMenu.Main")"));
}

TEST_F(MenuTest, WhileAFieldTakesTypingTheKeysEditItAndEnterGivesThemBackToTheNavigation) {
  ReturningPlayer();
  // The e-mail field has the keys' selection when the window opens; Enter starts typing into it.
  std::vector<std::string> trace = Play(Click(6, kCorner) + R"({"frame": 12, "key": "Return"}
{"frame": 14, "text": "mira"}
{"frame": 16, "key": "S"}
{"frame": 18, "key": "Down"}
{"frame": 20, "key": "Escape"}
{"frame": 24, "key": "Down"}
{"frame": 30, "quit": true}
)");
  auto frameOf = [](const std::string& line) { return std::stoi(line.substr(line.find(':') + 1)); };
  std::vector<int> focusFrames;
  for (const std::string& line : trace) {
    if (line.find(R"("event":"focus")") != std::string::npos) focusFrames.push_back(frameOf(line));
  }
  // The sign-in window's first focus, then none while typing (S and Down edit), then Down moves on.
  ASSERT_FALSE(focusFrames.empty());
  for (int f : focusFrames) EXPECT_TRUE(f <= 12 || f >= 24) << "the selection moved in frame " << f;
  EXPECT_GE(focusFrames.back(), 24);
  // Escape ended the typing, not the window (it closes only when the game quits at frame 30).
  for (const std::string& line : trace) {
    if (line.find(R"("action":"close","window":"SignInWindow")") != std::string::npos) {
      EXPECT_GE(frameOf(line), 30);
    }
  }
}

TEST_F(MenuTest, SignedInTheCornerShowsTheNickAndItsMenuReachesThePasswordFormAndSignsOut) {
  ReturningPlayer();
  PlinxAccount::SignIn("mira@example.com", "Mira", "old-secret", LocalAccount(1));
  std::vector<std::string> trace = Play(Click(6, kCorner) + Click(12, kPasswordItem) +
                                        R"({"frame": 18, "click": [960, 480]}
{"frame": 20, "text": "new-secret"}
{"frame": 24, "click": [960, 320]}
{"frame": 30, "key": "Escape"}
{"frame": 36, "key": "Escape"}
)" + Click(42, kCorner) + Click(48, kSignOutItem) +
                                        R"({"frame": 56, "quit": true}
)");
  EXPECT_TRUE(InOrder(trace, {R"("event":"accountMenu","signedIn":true,"label":"Mira")",
                              R"("stack":"AccountMenu","action":"open","window":"AccountMenuItems")",
                              R"("stack":"AccountMenu","action":"close","window":"AccountMenuItems")",
                              R"("action":"open","window":"MainMenu.Login")",
                              // Past the form's checks the reset asks for the birth date, the rest filled in.
                              R"("stack":"MainMenu.Login","action":"open","window":"ResetPasswordWindow")",
                              R"("stack":"MainMenu.Login","action":"close","window":"ResetPasswordWindow")",
                              R"("action":"close","window":"MainMenu.Login")",
                              R"("stack":"AccountMenu","action":"open","window":"AccountMenuItems")",
                              R"("event":"signedOut")",
                              R"("event":"accountMenu","signedIn":false,"label":"Sign In")"}));
  EXPECT_FALSE(PlinxAccount::isSignedIn);
}

TEST_F(MenuTest, PressingTheCornerTwiceOpensAndClosesWhatItOffers) {
  ReturningPlayer();
  MainMenu& menu = Boot();
  AccountMenu& corner = *menu.MainWindow().account;
  ASSERT_TRUE(corner.Active());
  EXPECT_EQ(corner.text->GetText(), "Sign In");
  corner.OnClick();
  ASSERT_TRUE(corner.HasOpenWindow());
  EXPECT_NE(dynamic_cast<SignInWindow*>(corner.Windows()->LastWindow()), nullptr);
  corner.OnClick();
  Frames(2);
  EXPECT_FALSE(corner.HasOpenWindow());

  // Signed in elsewhere (the login flow of the menu, say): the refresh shows the nick and the press
  // gives the small menu; leaving the main window takes the drop-down away with it.
  PlinxAccount::SignIn("olek@example.com", "Olek", "secret", LocalAccount(2));
  menu.RefreshAccountCorner();
  EXPECT_EQ(corner.text->GetText(), "Olek");
  corner.OnClick();
  ASSERT_NE(dynamic_cast<AccountMenuItems*>(corner.Windows()->LastWindow()), nullptr);
  menu.ShowCampaignMaps();
  EXPECT_FALSE(corner.HasOpenWindow());
  PlinxAccount::LogOut();
  menu.Return();

  // A refresh while the sign-in window is open (a remembered sign-in finishing meanwhile) takes the
  // window down with the old stack instead of leaving it on a controller that is gone.
  corner.UpdateMenu();
  corner.OnClick();
  engine::WeakHandle<game::Window> open = corner.Windows()->LastWindow()->HandleAs<game::Window>();
  corner.UpdateMenu();
  Frames(2);
  EXPECT_EQ(open.Get(), nullptr);
  EXPECT_FALSE(corner.HasOpenWindow());
  corner.OnClick();
  EXPECT_TRUE(corner.HasOpenWindow());
}

}  // namespace
}  // namespace vk::game::testing
