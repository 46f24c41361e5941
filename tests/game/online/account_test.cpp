// Accounts and highscores against the real game server: sign-up, sign-in from the window and the
// automatic one, score posts carrying the session token, the table, and a password reset that ends the
// old session. And the remembered sign-in moving out of the plain preference store.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/memory_preference_store.h"
#include "game/online/account_flow.h"
#include "game/online/account_server_helper.h"
#include "game/online/plinx_account.h"
#include "game/online/response.h"
#include "game/online/server_helper.h"
#include "game/online/sign_in_response_data.h"
#include "game/online/sign_up_data.h"
#include "game/persistence/storage.h"
#include "game/progression/preference.h"
#include "tests/game/config/wired_app.h"
#include "tests/game/online/online_fixture.h"

namespace vk::game {
namespace {

using testing::LoopbackServer;
using testing::OnlineWorld;
using testing::Outcome;
using testing::RealServer;

// An input field without a window: tests set and read the text directly, and message holds the
// last error until the default message clears it.
class FakeInput : public IInputField {
 public:
  explicit FakeInput(std::string text = {}) : text(std::move(text)) {}
  std::string Text() const override { return text; }
  void SetText(const std::string& value) override { text = value; }
  void ShowDefaultMessage() override { message.clear(); }
  void ShowError(const std::string& value) override { message = value; }
  std::string text;
  std::string message;
};

// The sign-up window: e-mail, nick, password twice, day and month of birth.
struct SignUpWindow {
  // The password is copied into both fields rather than moved, since a move into the first would
  // leave the confirmation without its text.
  SignUpWindow(std::string email, std::string nick, std::string password, std::string day = "7",
               std::string month = "12")
      : email(std::move(email)), nick(std::move(nick)), password(password), confirm(password), day(std::move(day)),
        month(std::move(month)) {}
  // The form takes the addresses of this window's inputs, so the window must be alive while the
  // data is read. Password and confirmation are separate inputs that start out equal.
  SignUpData Read() {
    SignUpData::SignUpFields fields;
    fields.email = &email;
    fields.password = &password;
    fields.confirmPassword = &confirm;
    fields.birthDate = {&day, &month};
    fields.nick = &nick;
    return SignUpData(fields);
  }
  // A reset has no nick to give; the account is identified by e-mail and birth date, which the
  // server compares with those given at sign-up.
  SignUpData ReadReset() {
    SignUpData::ResetPasswordFields fields;
    fields.email = &email;
    fields.password = &password;
    fields.confirmPassword = &confirm;
    fields.birthDate = {&day, &month};
    return SignUpData(fields);
  }
  FakeInput email, nick, password, confirm, day, month;
};

// One real server lives for the whole suite, so accounts and scores from earlier tests are still
// there. The client side is rebuilt for each test: a fresh world, a fresh credential file and an
// empty event list.
class AccountTest : public testing::WiredApp {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<RealServer>(); }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    WiredApp::SetUp();
    // Both the sealed file and its key lie in this test's own temporary folder, so a sign-in
    // remembered by one test cannot show up in the next.
    PlinxAccount::SetCredentialStore(std::make_unique<engine::SealedFileCredentialStore>(
        folder.Path() / "credentials.sealed", folder.Path() / "config" / "credentials.key"));
    // Scores are kept apart by physics mode, so each test starts from the same one.
    Preference::physics = Preference::Physics::Simple;
    SignUpData::SetNickWords(NickWordList::Load(testing::SourceDir() / "data/words/nick_words.txt"));
    // Toasts become entries in events, which lets a test wait for a refusal and compare its exact
    // text.
    Request::SetToast([this](const std::string& text) { events.push_back("toast:" + text); });
    world = std::make_unique<OnlineWorld>(server->Origin());
  }
  void TearDown() override {
    // The world goes first, before the wiring that was set up ahead of it is taken down.
    world.reset();
    WiredApp::TearDown();
  }

  // A fresh e-mail and nick for each account, so tests never meet each other's.
  static std::string Unique(const std::string& stem) { return stem + std::to_string(++counter); }

  // Signs up through the window flow and waits for the answer.
  void SignUp(SignUpWindow& window) {
    // A failed ASSERT leaves just this helper, not the calling test. The events list must be empty
    // on entry, because the wait also ends on a toast: a refused sign-up then fails at once with
    // the server's words instead of running into the time limit.
    bool done = false;
    ASSERT_TRUE(AccountFlow::SignUp(window.Read(), &window.nick, {}, [&] { done = true; }));
    ASSERT_TRUE(world->RunUntil([&] { return done || !events.empty(); })) << "no answer";
    ASSERT_TRUE(done) << events.front();
  }

  // Starts a new run: nothing signed in, the remembered sign-in kept.
  static void Restart() {
    // The sign-in state is static and would outlive a real restart's boundary, so it is cleared by
    // hand. The credential store is left alone, unlike with LogOut, which forgets the entry too.
    PlinxAccount::isSignedIn = false;
    PlinxAccount::nick.clear();
    PlinxAccount::email.clear();
    PlinxAccount::token.clear();
    PlinxAccount::local = LocalAccount();
  }

  // Posts a time and runs the world until the request has ended, so the returned outcome is final.
  // With fetch the answer also carries the table as a payload; without it success is a bare
  // "complete".
  Outcome Post(int32_t mapId, int32_t time, bool fetch) {
    Outcome outcome;
    Request request = outcome.Attach(Request());
    if (fetch)
      ServerHelper::SetAndGetHighscore(std::move(request), mapId, time);
    else
      ServerHelper::SetHighscore(std::move(request), mapId, time);
    EXPECT_TRUE(world->RunUntilEnded(outcome));
    return outcome;
  }
  // Asks for the table without posting. The payload is the raw text; callers pass it through
  // Response and ReadTable to get rows.
  Outcome Fetch(int32_t mapId) {
    Outcome outcome;
    ServerHelper::GetHighscore(outcome.Attach(Request()), mapId);
    EXPECT_TRUE(world->RunUntilEnded(outcome));
    return outcome;
  }

  static inline std::unique_ptr<RealServer> server;
  // Also added to the map ids, so that tests sharing the server post to maps of their own.
  static inline int counter = 0;
  testing::TempFolder folder;
  std::unique_ptr<OnlineWorld> world;
  // Holds toasts, and in some tests entries of their own such as "refresh", in the order they
  // happened.
  std::vector<std::string> events;
};

TEST_F(AccountTest, SignUpSignsInAndRemembersTheAccount) {
  SignUpWindow window(Unique("racer") + "@example.org", Unique("Racer"), "pass word");
  SignUp(window);
  EXPECT_TRUE(PlinxAccount::isSignedIn);
  EXPECT_EQ(PlinxAccount::email, window.email.text);
  EXPECT_EQ(PlinxAccount::nick, window.nick.text);
  EXPECT_GT(PlinxAccount::local.id, 0);
  EXPECT_EQ(PlinxAccount::token.size(), 64u);
  EXPECT_TRUE(PlinxAccount::Exists());
  // The id sent with scores is the account's own while signed in; signed out it is -1, as the
  // request test further down shows.
  EXPECT_EQ(ServerHelper::UserId(), PlinxAccount::local.id);

  std::string email, password;
  // Restore declines while somebody is signed in, so the same call can succeed only after Restart.
  EXPECT_FALSE(PlinxAccount::Restore(email, password));  // signed in already
  Restart();
  EXPECT_TRUE(PlinxAccount::Restore(email, password));
  EXPECT_EQ(email, window.email.text);
  EXPECT_EQ(password, "pass word");
  // Nothing readable was left in the plain preference store.
  EXPECT_FALSE(Storage::Store().HasKey(PlinxAccount::save));
}

TEST_F(AccountTest, TheServerRefusesATakenEmailAndTheClientAnInvalidForm) {
  SignUpWindow first(Unique("twice") + "@example.org", Unique("Twice"), "pw");
  SignUp(first);
  // Without this the player would still be signed in from the first sign-up, and the check that
  // the second one signs nobody in could not hold.
  PlinxAccount::LogOut();

  SignUpWindow again(first.email.text, Unique("Other"), "pw");
  // True means no more than that the form was valid and the request went out; the server's refusal
  // arrives later as a toast.
  ASSERT_TRUE(AccountFlow::SignUp(again.Read(), &again.nick, {}, [] {}));
  ASSERT_TRUE(world->RunUntil([&] { return !events.empty(); }));
  EXPECT_EQ(events, std::vector<std::string>{"toast:This email is already registered"});
  EXPECT_FALSE(PlinxAccount::isSignedIn);

  // A listed word in the nick: refused before anything is sent.
  SignUpWindow rude(Unique("rude") + "@example.org", "xxSHITxx", "pw");
  // Here the refusal is the return value itself, with no need to run the world. The nick field is
  // emptied and shows the reason.
  EXPECT_FALSE(AccountFlow::SignUp(rude.Read(), &rude.nick, {}, [] {}));
  EXPECT_EQ(rude.nick.text, "");
  EXPECT_EQ(rude.nick.message, "Nick can't contain special symbols");
  EXPECT_EQ(world->server->ConnectionCount(), 0u);
}

TEST_F(AccountTest, SignInFromTheWindowThenPostAndReadTheTable) {
  SignUpWindow window(Unique("fast") + "@example.org", Unique("Fast"), "secret");
  SignUp(window);
  const int32_t id = PlinxAccount::local.id;
  PlinxAccount::LogOut();
  // Logging out drops the remembered entry as well, so the sign-in below has to work from the
  // typed e-mail and password alone.
  EXPECT_FALSE(PlinxAccount::Exists());

  testing::RecordingController loading;
  bool signedIn = false;
  AccountFlow::SignIn(window.email.text, "secret", loading.Opener(), [&] { signedIn = true; });
  ASSERT_TRUE(world->RunUntil([&] { return signedIn || !events.empty(); }));
  ASSERT_TRUE(signedIn) << events.front();
  EXPECT_EQ(PlinxAccount::nick, window.nick.text);
  EXPECT_EQ(PlinxAccount::local.id, id);
  // The loading display must be closed exactly once by the time the sign-in reports success.
  EXPECT_EQ(loading.calls, std::vector<std::string>{"close"});

  const int32_t mapId = 100 + counter;
  Outcome posted = Post(mapId, 61234, true);
  ASSERT_EQ(posted.Joined(), "complete");
  auto rows = ServerHelper::ReadTable(Response(posted.payloads[0]));
  // The table is padded to ten rows. With a single score on this map, row 0 is filled and the
  // other nine have empty texts and no time, rather than a time of 0.
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].place, "1");
  EXPECT_EQ(rows[0].time, 61234);
  EXPECT_EQ(rows[0].nick, window.nick.text);
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].place, "");
    EXPECT_EQ(rows[i].time, std::nullopt);
    EXPECT_EQ(rows[i].nick, "");
  }

  // A post without the table expects nothing back.
  EXPECT_EQ(Post(mapId, 60000, false).Joined(), "complete");

  // The other physics mode has its own, still empty table.
  Preference::physics = Preference::Physics::Advanced;
  Outcome advanced = Fetch(mapId);
  ASSERT_EQ(advanced.Joined(), "complete");
  // A map without scores in this mode answers with an empty payload, not with ten blank rows.
  EXPECT_EQ(advanced.payloads[0], "");
  Preference::physics = Preference::Physics::Simple;
  Outcome simple = Fetch(mapId);
  ASSERT_EQ(simple.Joined(), "complete");
  // 60000 has replaced 61234, which shows that the post without a table reached the server, and
  // that the Advanced mode did not disturb the Simple table.
  EXPECT_EQ(ServerHelper::ReadTable(Response(simple.payloads[0]))[0].time, 60000);
}

TEST_F(AccountTest, WrongPasswordIsShownAsAToastAndSignsNobodyIn) {
  SignUpWindow window(Unique("wrong") + "@example.org", Unique("Wrong"), "right");
  SignUp(window);
  PlinxAccount::LogOut();
  bool signedIn = false;
  AccountFlow::SignIn(window.email.text, "not right", {}, [&] { signedIn = true; });
  ASSERT_TRUE(world->RunUntil([&] { return !events.empty(); }));
  EXPECT_EQ(events, std::vector<std::string>{"toast:Wrong email or password"});
  EXPECT_FALSE(signedIn);
  EXPECT_FALSE(PlinxAccount::isSignedIn);
  // A refused sign-in must not leave the rejected password behind for the next automatic one.
  EXPECT_FALSE(PlinxAccount::Exists());
}

TEST_F(AccountTest, AutomaticSignInUsesTheRememberedAccount) {
  SignUpWindow window(Unique("auto") + "@example.org", Unique("Auto"), "pw");
  SignUp(window);
  const int32_t id = PlinxAccount::local.id;
  // Copied now because Restart clears the token, and it is needed to show that the automatic
  // sign-in brings a new one.
  const std::string firstToken = PlinxAccount::token;
  Restart();

  int refreshed = 0;
  PlinxAccount::TrySignIn([&] { ++refreshed; });
  ASSERT_TRUE(world->RunUntil([&] { return refreshed > 0; }));
  EXPECT_TRUE(PlinxAccount::isSignedIn);
  EXPECT_EQ(PlinxAccount::local.id, id);
  EXPECT_EQ(PlinxAccount::nick, window.nick.text);
  EXPECT_NE(PlinxAccount::token, firstToken);
  EXPECT_TRUE(events.empty());
  // Proves that the server accepts the new token, not merely that the client holds one.
  EXPECT_EQ(Post(200 + counter, 5000, false).Joined(), "complete");

  // Nothing remembered: only the menu refresh.
  PlinxAccount::LogOut();
  refreshed = 0;
  PlinxAccount::TrySignIn([&] { ++refreshed; });
  // Checked without running the world: with nothing to send, the callback has run before TrySignIn
  // returns.
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(world->server->ConnectionCount(), 0u);
}

TEST_F(AccountTest, AutomaticSignInWithAStalePasswordForgetsTheAccount) {
  SignUpWindow window(Unique("stale") + "@example.org", Unique("Stale"), "old");
  SignUp(window);
  Restart();
  // Overwrites the entry in its stored layout, e-mail and password parted by a carriage return, as
  // if the password had been changed elsewhere.
  PlinxAccount::CredentialStore()->Set(PlinxAccount::save, window.email.text + "\rnot the password");

  PlinxAccount::TrySignIn([&] { events.push_back("refresh"); });
  // Waits for both events, since either one alone would leave the order unproven. The menu refresh
  // comes before the toast.
  ASSERT_TRUE(world->RunUntil([&] { return events.size() == 2; }));
  EXPECT_EQ(events, (std::vector<std::string>{"refresh", "toast:Wrong email or password"}));
  EXPECT_FALSE(PlinxAccount::isSignedIn);
  // The server's refusal deletes the entry, so the same wrong password is not tried at every
  // start.
  EXPECT_FALSE(PlinxAccount::Exists());
}

TEST_F(AccountTest, AutomaticSignInWithoutServerKeepsTheRememberedAccount) {
  SignUpWindow window(Unique("offline") + "@example.org", Unique("Offline"), "pw");
  SignUp(window);
  Restart();
  // Destroyed before the new one is made: a plain assignment would build the second world while
  // the first still existed and tear the first down last.
  world.reset();
  // Nothing listens on this port, so the sign-in ends without any answer from a server.
  world = std::make_unique<OnlineWorld>("http://127.0.0.1:" + std::to_string(testing::UnusedPort()));

  int refreshed = 0;
  PlinxAccount::TrySignIn([&] { ++refreshed; });
  ASSERT_TRUE(world->RunUntil([&] { return refreshed > 0; }));
  // The condition is never true, so this simply runs on for a moment and gives a second refresh or
  // a late toast the chance to appear before the counts are checked.
  world->RunUntil([] { return false; }, 0.05);
  EXPECT_EQ(refreshed, 1);
  EXPECT_FALSE(PlinxAccount::isSignedIn);
  // A missing server says nothing about the password, so the entry stays for the next start;
  // compare the stale password above, which is forgotten.
  EXPECT_TRUE(PlinxAccount::Exists());
  EXPECT_TRUE(events.empty());
}

TEST_F(AccountTest, PasswordResetEndsTheOldSession) {
  SignUpWindow window(Unique("reset") + "@example.org", Unique("Reset"), "old", "3", "4");
  SignUp(window);
  const int32_t mapId = 300 + counter;
  ASSERT_EQ(Post(mapId, 9000, false).Joined(), "complete");

  // A reset with the wrong birth day is refused by the server.
  SignUpWindow wrongDay(window.email.text, "", "new", "5", "6");
  bool reset = false;
  // The form itself is valid, so the call returns true and the mismatch with the 3 and 4 given at
  // sign-up is found by the server.
  ASSERT_TRUE(AccountFlow::ResetPassword(wrongDay.ReadReset(), {}, [&] { reset = true; }));
  ASSERT_TRUE(world->RunUntil([&] { return !events.empty(); }));
  EXPECT_EQ(events, std::vector<std::string>{"toast:Email and birth date do not match"});
  // The waits below stop as soon as events holds something, so the expected toast has to be
  // removed first.
  events.clear();

  // Needed twice: to notice when the new sign-in has replaced the token, and to replay the old one
  // at the end.
  const std::string oldToken = PlinxAccount::token;
  SignUpWindow resetWindow(window.email.text, "", "new", "3", "4");
  ASSERT_TRUE(AccountFlow::ResetPassword(resetWindow.ReadReset(), {}, [&] { reset = true; }));
  // This covers the answer to the reset alone. The sign-in with the new password has its own wait
  // further down.
  ASSERT_TRUE(world->RunUntil([&] { return reset || !events.empty(); }));
  ASSERT_TRUE(reset) << events.front();

  // The signed-in player is signed in again with the new password, and stays able to post.
  ASSERT_TRUE(world->RunUntil([&] { return PlinxAccount::token != oldToken || !events.empty(); }));
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(PlinxAccount::isSignedIn);
  EXPECT_EQ(Post(mapId, 8000, false).Joined(), "complete");
  // Restore yields nothing while signed in, so the state is cleared before checking that the
  // remembered password was replaced too.
  Restart();
  std::string email, password;
  ASSERT_TRUE(PlinxAccount::Restore(email, password));
  EXPECT_EQ(password, "new");

  // The token of the old session carries no post any more.
  bool signedIn = false;
  // Signs in properly first, so that the account and its id are valid and the token swapped in
  // next is the one thing wrong with the post.
  AccountFlow::SignIn(window.email.text, "new", {}, [&] { signedIn = true; });
  ASSERT_TRUE(world->RunUntil([&] { return signedIn || !events.empty(); }));
  PlinxAccount::token = oldToken;
  EXPECT_EQ(Post(mapId, 7000, false).Joined(), "fail error:Sign in again to post a time");
}

TEST_F(AccountTest, AWrongSharedSecretIsRefused) {
  // Replaces the client's settings after SetUp. The origin stays the same, so the request does
  // reach the real server and is refused there because of the secret.
  WebServer::Configure(OnlineSettings::Make(server->Origin(), "another-secr"));
  Outcome outcome;
  ServerHelper::GetHighscore(outcome.Attach(Request()), 5);
  ASSERT_TRUE(world->RunUntilEnded(outcome));
  EXPECT_EQ(outcome.Joined(), "fail error:Access denied");
}

TEST_F(AccountTest, ScoreRequestsSendTheirFieldsInOrder) {
  // A local server that gives every request the same empty answer, so the test can look at the
  // exact bodies sent.
  auto loopback = LoopbackServer::Answering("<!--START--><!--END-->");
  world.reset();
  world = std::make_unique<OnlineWorld>(loopback->Origin());

  // Signed out: the table is only fetched, with user id -1.
  Fetch(17);
  // Sets the signed-in state directly, without a request, which gives the bodies a known id of 42
  // and a known 64-character token.
  PlinxAccount::SignIn("a@b.c", "Nick", "pw", LocalAccount(42), std::string(64, 'a'));
  Preference::physics = Preference::Physics::Advanced;
  Post(17, 61000, true);
  Post(17, 61000, false);
  Outcome signIn;
  // Sent with an empty e-mail to show how the client writes an empty field.
  Common::Account::ServerHelper::SignIn(signIn.Attach(Request()), "", "pw");
  ASSERT_TRUE(world->RunUntilEnded(signIn));

  const auto received = loopback->Requests();
  // In order: the signed-out fetch, the post with the table, the post without it, and the sign-in.
  ASSERT_EQ(received.size(), 4u);
  // Cuts everything up to the first ampersand. A body without one is kept whole, because npos + 1
  // wraps to 0.
  auto fields = [](const std::string& body) { return body.substr(body.find('&') + 1); };  // after "hash"
  // %3A%3A is "::" in URL encoding, as it stands in the body.
  const std::string score = "Vellimorsk_MOB_Score%3A%3A";
  const std::string header = "min_version=0&game=Vellimorsk&platform=MOB&serverAction=";
  EXPECT_EQ(fields(received[0].body),
            score + "user_id=-1&" + score + "map_id=17&" + score + "physics=0&" + header + "getHighscore");
  // Advanced physics goes out as 1 where the fetch above sent 0 for Simple. Asking for the table
  // adds get=1 ahead of the token, and the next body differs in just that field.
  EXPECT_EQ(fields(received[1].body), score + "user_id=42&" + score + "map_id=17&" + score + "physics=1&" + score +
                                          "value=61000&" + header + "setHighscore&get=1&token=" + std::string(64, 'a'));
  EXPECT_EQ(fields(received[2].body), score + "user_id=42&" + score + "map_id=17&" + score + "physics=1&" + score +
                                          "value=61000&" + header + "setHighscore&token=" + std::string(64, 'a'));
  // An empty e-mail goes out as 0.
  EXPECT_EQ(fields(received[3].body), "Plinx_Account%3A%3Aemail=0&Plinx_Account%3A%3Apasswd=pw&" + header + "signIn");
  // The part cut off above is checked here: rfind with position 0 matches at the very start or not
  // at all, so the hash must be the first field.
  for (const auto& request : received) EXPECT_EQ(request.body.rfind("hash=", 0), 0u);
}

// ---- The remembered sign-in outside the server --------------------------------------------------

class FailingStore : public engine::ICredentialStore {
 public:
  std::optional<std::string> Get(std::string_view) override { return std::nullopt; }
  // Writing is the step that fails; reading reports an empty store, so a plain entry still has to
  // be found elsewhere.
  void Set(std::string_view, std::string_view) override { throw engine::CredentialStoreError("disk full"); }
  void Remove(std::string_view) override {}
  std::string Describe() const override { return "failing"; }
};

// Exercises the remembered sign-in alone: no server and no world, just the plain preference store
// and a sealed file in a temporary folder.
class RememberedSignInTest : public testing::WiredApp {
 protected:
  void SetUp() override {
    WiredApp::SetUp();
    // The fixture's own plain store, not owned here. Tests use it to plant an entry and to see
    // whether it is still there.
    prefs = store;
    PlinxAccount::SetCredentialStore(std::make_unique<engine::SealedFileCredentialStore>(
        folder.Path() / "credentials.sealed", folder.Path() / "credentials.key"));
  }
  testing::TempFolder folder;
  engine::MemoryPreferenceStore* prefs = nullptr;
};

TEST_F(RememberedSignInTest, APlainEntryIsMovedIntoProtectedStorage) {
  prefs->SetString(PlinxAccount::save, "old@example.org\rold password");
  std::string email, password;
  // Restore does the move as a side effect of reading: it returns the two parts, writes the entry
  // to protected storage and removes the plain one.
  EXPECT_TRUE(PlinxAccount::Restore(email, password));
  EXPECT_EQ(email, "old@example.org");
  EXPECT_EQ(password, "old password");
  EXPECT_FALSE(prefs->HasKey(PlinxAccount::save));
  // The entry is carried over unchanged, carriage return included, not rebuilt from its parts.
  EXPECT_EQ(PlinxAccount::CredentialStore()->Get(PlinxAccount::save), "old@example.org\rold password");
}

TEST_F(RememberedSignInTest, APlainEntryStaysWhenProtectedStorageFails) {
  PlinxAccount::SetCredentialStore(std::make_unique<FailingStore>());
  prefs->SetString(PlinxAccount::save, "old@example.org\rpw");
  std::string email, password;
  // The store's exception must not escape: the player can still be signed in from the plain entry.
  EXPECT_TRUE(PlinxAccount::Restore(email, password));
  EXPECT_EQ(email, "old@example.org");
  // The plain entry may go only after the protected write has succeeded, or a full disk would cost
  // the player the remembered sign-in.
  EXPECT_TRUE(prefs->HasKey(PlinxAccount::save));
}

TEST_F(RememberedSignInTest, EntryLayoutAndTheOnesThatCannotBeSplit) {
  PlinxAccount::SignIn("me@example.org", "Me", "pw", LocalAccount(3), "tok");
  // Three parts divided by carriage returns, the token last. Entries with just the first two are
  // read as well, as the tests above show.
  EXPECT_EQ(PlinxAccount::CredentialStore()->Get(PlinxAccount::save), "me@example.org\rpw\rtok");
  PlinxAccount::isSignedIn = false;
  std::string email, password;
  EXPECT_TRUE(PlinxAccount::Restore(email, password));
  // The password ends at the second carriage return; reading to the end of the entry would give
  // "pw\rtok".
  EXPECT_EQ(password, "pw");

  // Without a carriage return there is no password: not used, but not thrown away either.
  PlinxAccount::CredentialStore()->Set(PlinxAccount::save, "just-an-email@example.org");
  EXPECT_FALSE(PlinxAccount::Restore(email, password));
  EXPECT_EQ(email, "");
  // Exists tells whether an entry is there, not whether it can be split.
  EXPECT_TRUE(PlinxAccount::Exists());

  PlinxAccount::LogOut();
  EXPECT_FALSE(PlinxAccount::Exists());
  EXPECT_EQ(PlinxAccount::nick, "");
  EXPECT_EQ(PlinxAccount::local.id, 3);  // left as it was; unused while signed out
}

TEST_F(RememberedSignInTest, ADamagedStoreMeansNothingIsRemembered) {
  PlinxAccount::SignIn("me@example.org", "Me", "pw", LocalAccount(3));
  // The temporary stream closes at the end of this statement, so the damaged content is on disk
  // before Restore runs.
  std::ofstream(folder.Path() / "credentials.sealed", std::ios::trunc) << "damaged";
  PlinxAccount::isSignedIn = false;
  std::string email, password;
  // Damage is reported as "nothing remembered", with no exception reaching the caller.
  EXPECT_FALSE(PlinxAccount::Restore(email, password));
  EXPECT_FALSE(PlinxAccount::Exists());
}

TEST(SignInResponseData, ReadsNickIdAndToken) {
  // Fields are divided by tabs, so a nick may contain spaces. A missing token reads as empty and
  // an empty answer gives id 0, while a closing newline belongs to neither the id nor the token.
  const struct {
    const char* payload;
    const char* nick;
    int32_t id;
    const char* token;
  } cases[] = {
      {"Racer\t42\tabcdef", "Racer", 42, "abcdef"},
      {"Racer\t42", "Racer", 42, ""},
      {"Racer\t42\n", "Racer", 42, ""},
      {"Two Words\t7\ttok\n", "Two Words", 7, "tok"},
      {"", "", 0, ""},
  };
  for (const auto& c : cases) {
    SignInResponseData data{Response(c.payload)};
    EXPECT_EQ(data.nick, c.nick);
    EXPECT_EQ(data.localAccount.id, c.id);
    EXPECT_EQ(data.token, c.token);
  }
  // The number ends at the first character that cannot belong to it: "15\tabc" gives 15 and "-3x"
  // gives -3, while an empty text gives 0.
  EXPECT_EQ(Response("15\tabc").Int(), 15);
  // The sign-up answer has no nick: it is the id, a tab and the token, and an answer without a tab
  // has an empty token.
  EXPECT_EQ(SignInResponseData::SignUpToken(Response("15\tabc")), "abc");
  EXPECT_EQ(SignInResponseData::SignUpToken(Response("15")), "");
  EXPECT_EQ(Response("-3x").Int(), -3);
  EXPECT_EQ(Response("").Int(), 0);
  EXPECT_TRUE(Response("is false here").IsFalse());
  EXPECT_TRUE(Response("").IsEmpty());
  // GetList calls the reader again and again until the text is used up, each call taking one word.
  const auto words = Response("a bb c").GetList<std::string>([](Parser& parser) { return parser.GetWord(); });
  EXPECT_EQ(words, (std::vector<std::string>{"a", "bb", "c"}));
}

TEST(ConnectionStatus, LoadingTextRoundsHalvesToEven) {
  EXPECT_EQ(IConnectionController::LoadingText(0.0f), "Loading 0%");
  // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true halves. They go to the even
  // neighbours 12 and 38; rounding halves up would give 13 for the first.
  EXPECT_EQ(IConnectionController::LoadingText(0.125f), "Loading 12%");
  EXPECT_EQ(IConnectionController::LoadingText(0.375f), "Loading 38%");
  EXPECT_EQ(IConnectionController::LoadingText(1.0f), "Loading 100%");
}

}  // namespace
}  // namespace vk::game
