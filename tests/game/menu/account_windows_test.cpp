// The sign-in flow of the main menu against the real game server: signing up closes the whole flow and
// gives the return button back; a wrong password, an e-mail already taken and a bad birth date keep the
// window open with the server's text as a toast, differing passwords never leave the window; a reset
// closes only its own window; a nick typed longer than the server takes stops at its length.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/credential_store.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/config/trace_writer.h"
#include "game/menu/account_menu.h"
#include "game/menu/account_windows.h"
#include "game/menu/login.h"
#include "game/menu/main_window.h"
#include "game/online/nick_word_list.h"
#include "game/online/online_settings.h"
#include "game/online/sign_up_data.h"
#include "game/online/web_server.h"
#include "game/ui/styled_button.h"
#include "menu_fixture.h"
#include "tests/game/online/online_fixture.h"

namespace vk::game::testing {
namespace {

class AccountWindowsTest : public MenuTest {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<RealServer>(); }
  static void TearDownTestSuite() { server.reset(); }

  void WireOptions(AppWiring::Options& options) override {
    options.onlineServices = AppWiring::Options::Online{
        OnlineSettings::Make(server->Origin(), testSecret, 10.0f),
        std::make_unique<engine::SealedFileCredentialStore>(folder.Path() / "credentials.sealed",
                                                            folder.Path() / "config" / "credentials.key"),
        NickWordList::Load(SourceDir() / "data/words/nick_words.txt")};
  }
  void SetUp() override {
    ::setenv("NO_PROXY", "127.0.0.1,localhost,::1", 1);
    ::setenv("no_proxy", "127.0.0.1,localhost,::1", 1);
    ::setenv("VK_NETWORK_REACHABLE", "1", 1);
    MenuTest::SetUp();
    TraceWriter::SetCurrent(&trace);
  }
  void TearDown() override {
    TraceWriter::SetCurrent(nullptr);
    MenuTest::TearDown();
    ::unsetenv("VK_NETWORK_REACHABLE");
  }

  SignInWindow& OpenSignIn(MainMenu& menu) {
    menu.ShowAccountWindow(false);
    EXPECT_NE(menu.LoginWindows(), nullptr);
    return dynamic_cast<SignInWindow&>(*menu.LoginWindows()->LastWindow());
  }
  // Runs frames (with a little sleep for the server) until `done` or 15 s.
  bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 3000; ++i) {
      if (done()) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  bool Toasted() const { return text.str().find("\"event\":\"toast\"") != std::string::npos; }
  static void Fill(ResetPasswordFields& fields, const std::string& email, const std::string& day,
                   const std::string& month, const std::string& password) {
    fields.email.SetText(email);
    fields.birthDate.inputFields[0]->SetText(day);
    fields.birthDate.inputFields[1]->SetText(month);
    fields.password.SetText(password);
    fields.confirmPassword.SetText(password);
  }
  static std::string Unique(const std::string& stem) { return stem + std::to_string(++counter); }
  // A new account made through the sign-up window, signed out again.
  void MakeAccount(MainMenu& menu, const std::string& email, const std::string& nick, const std::string& day,
                   const std::string& month, const std::string& password) {
    SignInWindow& first = OpenSignIn(menu);
    first.OpenSignUpWindow();
    auto& signUp = dynamic_cast<SignUpWindow&>(*menu.LoginWindows()->LastWindow());
    signUp.nick.SetText(nick);
    Fill(signUp.resetPasswordFields, email, day, month, password);
    signUp.SignUp();
    ASSERT_TRUE(RunUntil([] { return PlinxAccount::isSignedIn; })) << text.str();
    Frames(2);
    PlinxAccount::LogOut();
    menu.RefreshAccountCorner();
  }

  static inline std::unique_ptr<RealServer> server;
  static inline int counter = 0;
  std::ostringstream text;
  TraceWriter trace{text};
};

TEST_F(AccountWindowsTest, SigningUpClosesTheWholeFlowAndTheSameEmailAgainIsRefused) {
  ReturningPlayer();
  MainMenu& menu = Boot();
  menu.ShowCampaignMaps();  // a window to go back to, so the return button has a reason to show
  SignInWindow& signIn = OpenSignIn(menu);
  EXPECT_FALSE(menu.ReturnButton()->gameObject().ActiveSelf());
  signIn.OpenSignUpWindow();
  auto& signUp = dynamic_cast<SignUpWindow&>(*menu.LoginWindows()->LastWindow());
  std::string email = Unique("mira") + "@example.com";
  std::string nick = Unique("Mira");
  signUp.nick.SetText(nick);
  Fill(signUp.resetPasswordFields, email, "7", "12", "hunter22");
  signUp.SignUp();
  ASSERT_TRUE(RunUntil([] { return PlinxAccount::isSignedIn; })) << text.str();
  Frames(2);
  EXPECT_EQ(PlinxAccount::nick, nick);
  EXPECT_EQ(menu.LoginWindows(), nullptr);
  EXPECT_TRUE(menu.ReturnButton()->gameObject().ActiveSelf());
  EXPECT_NE(text.str().find("\"event\":\"signedUp\""), std::string::npos);

  // Signed out, the same e-mail cannot make a second account: the server's text comes as a toast and
  // the window stays.
  PlinxAccount::LogOut();
  SignInWindow& again = OpenSignIn(menu);
  again.OpenSignUpWindow();
  auto& second = dynamic_cast<SignUpWindow&>(*menu.LoginWindows()->LastWindow());
  second.nick.SetText(Unique("Olek"));
  Fill(second.resetPasswordFields, email, "7", "12", "hunter22");
  second.SignUp();
  ASSERT_TRUE(RunUntil([this] { return Toasted(); }));
  Frames(2);
  EXPECT_FALSE(PlinxAccount::isSignedIn);
  EXPECT_EQ(menu.LoginWindows()->LastWindow(), &second);
}

TEST_F(AccountWindowsTest, ANickTypedTooLongStopsAtWhatTheServerTakes) {
  ReturningPlayer();
  MainMenu& menu = Boot();
  SignInWindow& signIn = OpenSignIn(menu);
  signIn.OpenSignUpWindow();
  auto& signUp = dynamic_cast<SignUpWindow&>(*menu.LoginWindows()->LastWindow());
  const std::string nick = Unique("Wanderer");
  const std::string typed = nick + std::string(40 - nick.size(), 'x');
  signUp.nick.SetText(typed);
  EXPECT_EQ(signUp.nick.Text(), typed.substr(0, SignUpData::maxNickLength));
  Fill(signUp.resetPasswordFields, Unique("wanderer") + "@example.com", "3", "4", "hunter22");
  signUp.SignUp();
  ASSERT_TRUE(RunUntil([] { return PlinxAccount::isSignedIn; })) << text.str();
  EXPECT_EQ(PlinxAccount::nick, typed.substr(0, SignUpData::maxNickLength));
  EXPECT_FALSE(Toasted()) << text.str();
  PlinxAccount::LogOut();
}

TEST_F(AccountWindowsTest, AWrongPasswordAndAWrongBirthDateAreToastedAndAResetClosesOnlyItsWindow) {
  ReturningPlayer();
  MainMenu& menu = Boot();
  // An account to sign in to.
  SignInWindow& first = OpenSignIn(menu);
  first.OpenSignUpWindow();
  auto& signUp = dynamic_cast<SignUpWindow&>(*menu.LoginWindows()->LastWindow());
  std::string email = Unique("nina") + "@example.com";
  signUp.nick.SetText(Unique("Nina"));
  Fill(signUp.resetPasswordFields, email, "3", "4", "right-one");
  signUp.SignUp();
  ASSERT_TRUE(RunUntil([] { return PlinxAccount::isSignedIn; })) << text.str();
  Frames(2);
  PlinxAccount::LogOut();

  SignInWindow& signIn = OpenSignIn(menu);
  signIn.email.SetText(email);
  signIn.password.SetText("wrong-one");
  signIn.SignIn();
  ASSERT_TRUE(RunUntil([this] { return Toasted(); }));
  Frames(2);
  EXPECT_FALSE(PlinxAccount::isSignedIn);
  EXPECT_EQ(menu.LoginWindows()->LastWindow(), &signIn);

  // Passwords that differ never leave the window: the message under the field, no request at all.
  signIn.OpenResetPasswordWindow();
  auto& reset = dynamic_cast<ResetPasswordWindow&>(*menu.LoginWindows()->LastWindow());
  Fill(reset.resetPasswordFields, email, "3", "4", "new-one");
  reset.resetPasswordFields.confirmPassword.SetText("new-two");
  reset.ResetPassword();
  EXPECT_TRUE(reset.resetPasswordFields.confirmPassword.IsError());
  EXPECT_EQ(reset.resetPasswordFields.confirmPassword.messageText->GetText(), SignUpData::passwordsDiffer);
  EXPECT_EQ(menu.LoginWindows()->LastWindow(), &reset);  // no loading popup: nothing was sent

  // A birth date that is not the account's: the server refuses, the toast says so, the window stays.
  text.str("");
  Fill(reset.resetPasswordFields, email, "9", "9", "new-one");
  reset.ResetPassword();
  ASSERT_TRUE(RunUntil([this] { return Toasted(); }));
  Frames(2);
  EXPECT_EQ(menu.LoginWindows()->LastWindow(), &reset);

  // The right birth date resets the password: only the reset window closes, and the new one works.
  Fill(reset.resetPasswordFields, email, "3", "4", "new-one");
  reset.ResetPassword();
  ASSERT_TRUE(RunUntil([&] { return menu.LoginWindows()->LastWindow() == &signIn; })) << text.str();
  EXPECT_NE(text.str().find("\"event\":\"passwordReset\""), std::string::npos);
  signIn.password.SetText("new-one");
  signIn.SignIn();
  ASSERT_TRUE(RunUntil([] { return PlinxAccount::isSignedIn; })) << text.str();
}

TEST_F(AccountWindowsTest, TheLoginFormSignsInShowsTheServersRefusalAndChangesThePasswordThroughTheReset) {
  ReturningPlayer();
  MainMenu& menu = Boot();
  std::string email = Unique("vera") + "@example.com";
  std::string nick = Unique("Vera");
  MakeAccount(menu, email, nick, "5", "6", "first-one");

  MainMenu::Login& form = menu.ShowLoginForm(false);
  EXPECT_EQ(form.title->GetText(), "Sing In/Up");
  form.loginField->SetText(email);
  form.passwordField->SetText("not-it");
  form.Apply();
  ASSERT_TRUE(RunUntil([this] { return Toasted(); })) << text.str();
  Frames(2);
  EXPECT_NE(text.str().find("Wrong email or password"), std::string::npos) << text.str();
  EXPECT_FALSE(PlinxAccount::isSignedIn);
  EXPECT_EQ(menu.Windows().LastWindow(), &form);

  form.passwordField->SetText("first-one");
  form.Apply();
  ASSERT_TRUE(RunUntil([] { return PlinxAccount::isSignedIn; })) << text.str();
  Frames(2);
  EXPECT_EQ(PlinxAccount::nick, nick);
  EXPECT_FALSE(PlinxAccount::token.empty());
  EXPECT_NE(menu.Windows().LastWindow(), &form);
  EXPECT_EQ(menu.MainWindow().account->text->GetText(), nick);

  // The password mode shows the nick, read-only; apply asks the reset for the birth date only.
  MainMenu::Login& change = menu.ShowLoginForm(true);
  EXPECT_EQ(change.loginField->GetText(), nick);
  EXPECT_TRUE(change.loginField->ReadOnly());
  change.passwordField->SetText("second-one");
  change.Apply();
  ASSERT_NE(menu.LoginWindows(), nullptr);
  auto& reset = dynamic_cast<ResetPasswordWindow&>(*menu.LoginWindows()->LastWindow());
  EXPECT_EQ(reset.resetPasswordFields.email.Text(), email);
  EXPECT_EQ(reset.resetPasswordFields.password.Text(), "second-one");
  reset.resetPasswordFields.birthDate.inputFields[0]->SetText("5");
  reset.resetPasswordFields.birthDate.inputFields[1]->SetText("6");
  reset.ResetPassword();
  ASSERT_TRUE(RunUntil([&] { return menu.LoginWindows() == nullptr && menu.Windows().LastWindow() != &change; }))
      << text.str();

  // The new password is the one that works now.
  PlinxAccount::LogOut();
  MainMenu::Login& again = menu.ShowLoginForm(false);
  again.loginField->SetText(email);
  again.passwordField->SetText("second-one");
  again.Apply();
  ASSERT_TRUE(RunUntil([] { return PlinxAccount::isSignedIn; })) << text.str();
}

}  // namespace
}  // namespace vk::game::testing
