// The game's protocol against a real server, once on SQLite and once on PostgreSQL.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "server/database.h"
#include "tests/server/test_world.h"

namespace vk::server::test {
namespace {

using testkit::GameClient;

// Runs the tests through the game's client against a server they share per backend, so accounts
// and times stored by one test can still be there in the next. Tests therefore take names and map
// ids from world.Unique() and must not count on an empty database.
class Protocol : public testing::TestWithParam<Backend> {
protected:
  // The backend requirement comes first, before a server is asked for on that backend. The client
  // is made anew for each test, with the address and secret the server is reached by.
  void SetUp() override {
    VK_REQUIRE_BACKEND(GetParam());
    server = &world.SharedServer(GetParam());
    client = std::make_unique<GameClient>(world.Origin(*server), secret);
  }

  // Keeps the password and birth day as typed, so that a test can sign in again or reset the
  // account later, beside the session that the sign-up returned.
  struct Player {
    std::string email;
    std::string password;
    std::string birthDay;
    GameClient::Session session;
  };

  // Signs up a new player with names no other test uses.
  Player SignUp(const std::string& nickStem = "racer") {
    const int n = world.Unique();
    Player player{"player" + std::to_string(n) + "@example.com", "pass-" + std::to_string(n), "0712", {}};
    const std::string nick = nickStem + std::to_string(n);
    const auto answer = client->SignUp(player.email, nick, player.password, player.birthDay);
    const auto session = GameClient::ParseSignUp(answer, nick);
    // ASSERT_TRUE can't be used in a function that returns a value. After a failure the player
    // goes back with a default session, and the calling test carries on with it.
    EXPECT_TRUE(session) << answer.body;
    if (session) player.session = *session;
    return player;
  }

  // Posts a time with the player's own id and token. With get set, the answer also carries the
  // table as it stands after the post.
  GameClient::Answer Post(const Player& player, int mapId, int physics, int value, bool get = false) {
    return client->SetHighscore(player.session.id, player.session.token, mapId, physics, value, get);
  }

  // Reads a table as user id -1, which is enough for reading though not for posting. The place is
  // dropped and times stay text, so rows compare directly with literals such as {"61000", nick}.
  std::vector<std::pair<std::string, std::string>> TimesAndNicks(int mapId, int physics) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& row : GameClient::ParseTable(client->GetHighscore(-1, mapId, physics)))
      rows.emplace_back(row.time, row.nick);
    return rows;
  }

  TestWorld& world = TestWorld::Get();
  // Points at a server that the world hands out by reference; it is null until SetUp has run and
  // is not deleted here.
  testkit::ServerProcess* server = nullptr;
  std::unique_ptr<GameClient> client;
};

TEST_P(Protocol, SignUpAndSignInGiveTheIdAndAToken) {
  const Player player = SignUp("Sam");
  EXPECT_GT(player.session.id, 0);
  // The tests on forged tokens rely on this length when they build one of the right size and one
  // cut to 63.
  EXPECT_EQ(player.session.token.size(), 64u);

  // The raw answer is kept because its layout is checked too. For Sam7 the search for a tab starts
  // at index 5, past the tab after the nick, so it finds the one after the id and the text
  // compared is the nick, a tab and the id.
  const auto answer = client->SignIn(player.email, player.password);
  const auto session = GameClient::ParseSignIn(answer);
  ASSERT_TRUE(session) << answer.body;
  EXPECT_EQ(session->nick, player.session.nick);
  EXPECT_EQ(session->id, player.session.id);
  EXPECT_EQ(session->token.size(), 64u);
  // Signing in issues a token of its own instead of repeating the one from the sign-up.
  EXPECT_NE(session->token, player.session.token);
  // The game reads the nick up to the first tab and the id as the digits after it.
  EXPECT_EQ(answer.payload->substr(0, answer.payload->find('\t', player.session.nick.size() + 1)),
            player.session.nick + "\t" + std::to_string(player.session.id));
  // The e-mail is matched whatever its capitals.
  std::string shouted = player.email;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold.
  for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(client->SignIn(shouted, player.password).Ok());
}

// Both refusals must read the same, so that the answer does not tell whether an e-mail has an
// account.
TEST_P(Protocol, SignInRefusesAWrongPasswordAndAnUnknownEmailAlike) {
  const Player player = SignUp();
  EXPECT_EQ(client->SignIn(player.email, player.password + "x").Message(), "Wrong email or password");
  EXPECT_EQ(client->SignIn("nobody" + player.email, player.password).Message(), "Wrong email or password");
  // An empty password is stopped by the input rule and gets that rule's message instead of the one
  // for a mismatch.
  EXPECT_EQ(client->SignIn(player.email, "").Message(), "Password cannot be empty");
}

TEST_P(Protocol, SignUpRefusesATakenEmailOrNick) {
  const Player player = SignUp("Taken");
  std::string upperEmail = player.email;
  // The address begins with the p of "player", so this changes its case and nothing else; the
  // nick's T from "Taken" is lowered in the same way.
  upperEmail[0] = 'P';
  std::string otherCaseNick = player.session.nick;
  otherCaseNick[0] = 't';
  // The other name in each request is new, so only the one under test can cause the refusal.
  EXPECT_EQ(client->SignUp(upperEmail, "fresh" + std::to_string(world.Unique()), "pw", "0101").Message(),
            "This email is already registered");
  EXPECT_EQ(client->SignUp("new" + player.email, otherCaseNick, "pw", "0101").Message(), "This nick is already taken");
  // Neither refusal changed the account.
  EXPECT_TRUE(client->SignIn(player.email, player.password).Ok());
}

TEST_P(Protocol, ResetNeedsTheBirthDayAndEndsEveryOldSession) {
  const Player player = SignUp();
  const int mapId = world.Unique();
  // A wrong day for a known e-mail and the right day for an unknown one must get the same message.
  EXPECT_EQ(client->ResetPassword(player.email, "new-pass", "1231").Message(), "Email and birth date do not match");
  EXPECT_EQ(client->ResetPassword("x" + player.email, "new-pass", player.birthDay).Message(),
            "Email and birth date do not match");
  EXPECT_TRUE(client->SignIn(player.email, player.password).Ok()) << "a refused reset changed the password";

  const auto reset = client->ResetPassword(player.email, "new-pass", player.birthDay);
  ASSERT_TRUE(reset.Ok()) << reset.body;
  // A reset succeeds with an empty payload: it hands out no session, so the player has to sign in
  // with the new password.
  EXPECT_EQ(*reset.payload, "");
  EXPECT_EQ(client->SignIn(player.email, player.password).Message(), "Wrong email or password");
  // The token from before the reset is dead, although the id and the time are valid. The same post
  // passes below with the token of a new sign-in.
  EXPECT_EQ(Post(player, mapId, 0, 5000).Message(), "Sign in again to post a time");

  const auto session = GameClient::ParseSignIn(client->SignIn(player.email, "new-pass"));
  ASSERT_TRUE(session);
  EXPECT_TRUE(client->SetHighscore(session->id, session->token, mapId, 0, 5000, false).Ok());
}

TEST_P(Protocol, PhysicsModesKeepSeparateTables) {
  const Player player = SignUp();
  const int mapId = world.Unique();
  // The slower time goes to mode 0. If the modes shared a table, the 58000 posted next would
  // replace it and the first check would fail.
  ASSERT_TRUE(Post(player, mapId, 0, 61000).Ok());
  ASSERT_TRUE(Post(player, mapId, 1, 58000).Ok());
  using Rows = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(TimesAndNicks(mapId, 0), (Rows{{"61000", player.session.nick}}));
  EXPECT_EQ(TimesAndNicks(mapId, 1), (Rows{{"58000", player.session.nick}}));
  // A fresh number is used as the map id, so this table has no rows yet.
  const auto other = client->GetHighscore(player.session.id, world.Unique(), 0);
  ASSERT_TRUE(other.Ok());
  EXPECT_EQ(*other.payload, "") << "an empty table is an empty success payload";
}

TEST_P(Protocol, OnlyAFasterPostReplacesTheBest) {
  const Player player = SignUp();
  const int mapId = world.Unique();
  // Pairs of the time posted and the best expected after it. 60000 is slower and changes nothing,
  // 50000 again is equal and changes nothing, and 49999 wins by one.
  for (const auto& [value, best] : std::vector<std::pair<int, std::string>>{
           {50000, "50000"}, {60000, "50000"}, {50000, "50000"}, {49999, "49999"}}) {
    const auto answer = Post(player, mapId, 0, value, true);
    ASSERT_TRUE(answer.Ok()) << answer.body;
    const auto rows = GameClient::ParseTable(answer);
    // There is still one row after four posts: a better time replaces the player's row and does
    // not add another.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].time, best) << "after posting " << value;
  }
}

TEST_P(Protocol, EqualTimesRankByWhoPostedFirst) {
  const Player first = SignUp();
  const Player second = SignUp();
  const Player third = SignUp();
  const int mapId = world.Unique();
  // Two players tie at 40000 and the third is behind, so the order of the first two can only come
  // from when they posted.
  ASSERT_TRUE(Post(first, mapId, 1, 40000).Ok());
  ASSERT_TRUE(Post(second, mapId, 1, 40000).Ok());
  ASSERT_TRUE(Post(third, mapId, 1, 45000).Ok());
  // Posting the same time again keeps the original posting's place.
  ASSERT_TRUE(Post(first, mapId, 1, 40000).Ok());
  const auto answer = client->GetHighscore(-1, mapId, 1);
  ASSERT_TRUE(answer.Ok());
  // The whole payload is compared here, which fixes its format: place, time and nick parted by
  // tabs, with a line feed after the last row too.
  EXPECT_EQ(*answer.payload, "1\t40000\t" + first.session.nick + "\n2\t40000\t" + second.session.nick + "\n3\t45000\t" +
                                 third.session.nick + "\n");
  // The third player improves from 45000 to the shared time. What counts is when that time was
  // posted, not when the player first entered the table.
  ASSERT_TRUE(Post(third, mapId, 1, 40000).Ok());
  EXPECT_EQ(TimesAndNicks(mapId, 1).back().second, third.session.nick) << "a new equal time ranks last of its equals";
}

TEST_P(Protocol, TableHoldsTheTenFastestInOrder) {
  const int mapId = world.Unique();
  std::vector<Player> players;
  // Since 7919 % 12 is 11, the factor runs through 0, 11, 10 and so on down to 1, and the twelve
  // times are all different. They are posted as 30000, 31100, 31000 down to 30100, so the order of
  // posting is not the order of the table.
  for (int i = 0; i < 12; ++i) {
    players.push_back(SignUp());
    ASSERT_TRUE(Post(players.back(), mapId, 0, 30000 + (i * 7919) % 12 * 100).Ok());
  }
  const auto rows = GameClient::ParseTable(client->GetHighscore(-1, mapId, 0));
  // Of the twelve times, 31000 and 31100 must drop out, which leaves 30000 to 30900 in steps of
  // 100.
  ASSERT_EQ(rows.size(), 10u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].place, std::to_string(i + 1));
    EXPECT_EQ(rows[i].time, std::to_string(30000 + i * 100));
  }
}

TEST_P(Protocol, PostAnswersTheTableOnlyWhenAskedTo) {
  const Player player = SignUp();
  const int mapId = world.Unique();
  const auto silent = Post(player, mapId, 0, 70000, false);
  ASSERT_TRUE(silent.Ok());
  EXPECT_EQ(*silent.payload, "");
  // The time is faster than the silent one, so the table in this answer also shows that the post
  // was stored before the table was read.
  const auto withTable = Post(player, mapId, 0, 69000, true);
  EXPECT_EQ(*withTable.payload, "1\t69000\t" + player.session.nick + "\n");
}

TEST_P(Protocol, PostsWithAForgedUserIdOrTokenAreRefused) {
  const Player owner = SignUp();
  const Player other = SignUp();
  const int mapId = world.Unique();
  // The forged posts below all carry 1000, which would beat this time, so one that got through
  // would show in the final table.
  ASSERT_TRUE(Post(owner, mapId, 0, 90000).Ok());

  struct Forgery {
    std::int64_t userId;
    std::string token;
    const char* message;
  };
  // It has the right length but was not issued to anyone, so the refusal can't come from a length
  // check alone.
  const std::string bogus(64, 'a');
  // The first six differ in what is wrong with the id or token but share one message. The last two
  // hold a real token with an id that can't post: -1 is the player who is not signed in, and 0 is
  // not an id at all.
  for (const Forgery& forgery : std::vector<Forgery>{
           {owner.session.id, other.session.token, "Sign in again to post a time"},
           {other.session.id, owner.session.token, "Sign in again to post a time"},
           {owner.session.id, bogus, "Sign in again to post a time"},
           {owner.session.id, owner.session.token.substr(0, 63), "Sign in again to post a time"},
           {owner.session.id, "' OR '1'='1", "Sign in again to post a time"},
           {owner.session.id + 100000, owner.session.token, "Sign in again to post a time"},
           {-1, owner.session.token, "Sign in to post a time"},
           {0, owner.session.token, "Incorrect user id"}}) {
    EXPECT_EQ(client->SetHighscore(forgery.userId, forgery.token, mapId, 0, 1000, false).Message(), forgery.message)
        << forgery.userId << " " << forgery.token;
  }
  // Sent field by field because SetHighscore takes a token. Leaving the token out is answered like
  // a wrong token, not with the "Missing field" message that other fields get.
  const auto noToken = client->Send("Vellimorsk",
                                    {{"Vellimorsk_MOB_Score::user_id", std::to_string(owner.session.id)},
                                     {"Vellimorsk_MOB_Score::map_id", std::to_string(mapId)},
                                     {"Vellimorsk_MOB_Score::physics", "0"},
                                     {"Vellimorsk_MOB_Score::value", "1000"}},
                                    "setHighscore");
  EXPECT_EQ(noToken.Message(), "Sign in again to post a time");
  EXPECT_EQ(TimesAndNicks(mapId, 0), (std::vector<std::pair<std::string, std::string>>{{"90000", owner.session.nick}}));
}

TEST_P(Protocol, AWrongHashIsRefusedBeforeAnythingElse) {
  // The refused requests and the final sign-up use the same e-mail and nick, so if one of the
  // refused ones had been stored, the last would be answered as taken.
  const int n = world.Unique();
  const std::string email = "hash" + std::to_string(n) + "@example.com";
  std::string upper = client->Hash();
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Near misses of the right hash: empty, in capitals, one character short, of a fixed length but
  // all zeros, and the shared secret itself.
  for (const std::string& hash : {std::string(), std::string("0"), upper, client->Hash().substr(1),
                                  std::string(32, '0'), std::string(secret)}) {
    // The hash has to stay the first field, because the erase below takes away whatever is at the
    // front to repeat the request without one.
    GameClient::Fields fields = {{"hash", hash},
                                 {"Plinx_Account::email", email},
                                 {"Plinx_Account::nick", "hash" + std::to_string(n)},
                                 {"Plinx_Account::passwd", "pw"},
                                 {"Plinx_Account::birth_day", "0101"}};
    for (const auto& field : GameClient::Header("signUp")) fields.push_back(field);
    EXPECT_EQ(client->Post("PlinxAccount", fields).Message(), "Access denied") << "hash " << hash;
    fields.erase(fields.begin());
    EXPECT_EQ(client->Post("PlinxAccount", fields).Message(), "Access denied") << "no hash";
  }
  // Nothing was stored by the refused sign-ups.
  EXPECT_TRUE(client->SignUp(email, "hash" + std::to_string(n), "pw", "0101").Ok());
}

// One broken field in an otherwise valid request, and the refusal it must lead to. The members are
// plain pointers, so text built at run time has to outlive the case.
struct FieldCase {
  const char* page;
  // Also the key into the table of valid requests, where at() throws for an action that is not
  // listed.
  const char* action;
  const char* field;        // replaced, or removed when value is nullptr
  const char* value;
  const char* message;
};

// Every field of every action, one at a time, against a valid request of that action.
TEST_P(Protocol, InvalidFieldsAreRefusedWithTheirOwnMessage) {
  const Player player = SignUp();
  const std::string id = std::to_string(player.session.id);
  const int n = world.Unique();
  // A map no other test posts to (their ids count up from 1).
  const std::string reservedMap = "99999";
  // A complete request for each action. With all other fields valid, a refusal can only be about
  // the field that a case changes. The signUp entry is never stored, as its cases are all refused.
  const std::map<std::string, GameClient::Fields> valid = {
      {"signUp",
       {{"Plinx_Account::email", "f" + std::to_string(n) + "@example.com"},
        {"Plinx_Account::nick", "f" + std::to_string(n)},
        {"Plinx_Account::passwd", "pw"},
        {"Plinx_Account::birth_day", "0101"}}},
      {"signIn", {{"Plinx_Account::email", player.email}, {"Plinx_Account::passwd", player.password}}},
      {"resetPassword",
       {{"Plinx_Account::email", player.email},
        {"Plinx_Account::passwd", player.password},
        {"Plinx_Account::birth_day", player.birthDay}}},
      {"getHighscore",
       {{"Vellimorsk_MOB_Score::user_id", "-1"},
        {"Vellimorsk_MOB_Score::map_id", reservedMap},
        {"Vellimorsk_MOB_Score::physics", "0"}}},
      {"setHighscore",
       {{"Vellimorsk_MOB_Score::user_id", id},
        {"Vellimorsk_MOB_Score::map_id", reservedMap},
        {"Vellimorsk_MOB_Score::physics", "0"},
        {"Vellimorsk_MOB_Score::value", "1000"},
        {"token", player.session.token}}},
  };
  // These strings are named variables because the cases keep their c_str() pointers; temporaries
  // would be gone before the loop. The nick and password are one over their limits, and the e-mail
  // has 262 bytes.
  const std::string longNick(25, 'n');
  const std::string longPassword(129, 'p');
  const std::string longEmail = std::string(250, 'e') + "@example.com";
  // Several values sit just past an edge: 100001 for the map, 2 for the physics mode, and
  // 2147483648, one more than a signed 32-bit integer holds. An action that belongs to the other
  // page, such as signIn sent to Vellimorsk, counts as unknown.
  const std::vector<FieldCase> cases = {
      {"PlinxAccount", "signUp", "Plinx_Account::email", "not-an-email", "Incorrect email format"},
      {"PlinxAccount", "signUp", "Plinx_Account::email", " lead@example.com", "Incorrect email format"},
      {"PlinxAccount", "signUp", "Plinx_Account::email", longEmail.c_str(), "Email is too long"},
      {"PlinxAccount", "signUp", "Plinx_Account::email", nullptr, "Missing field \"Plinx_Account::email\""},
      {"PlinxAccount", "signUp", "Plinx_Account::nick", "", "Nick cannot be empty"},
      {"PlinxAccount", "signUp", "Plinx_Account::nick", "Zo\xC3\xAB", "Nick can't contain special symbols"},
      {"PlinxAccount", "signUp", "Plinx_Account::nick", "a*b", "Nick can't contain special symbols"},
      {"PlinxAccount", "signUp", "Plinx_Account::nick", "x<!--END-->", "Nick can't contain special symbols"},
      {"PlinxAccount", "signUp", "Plinx_Account::nick", longNick.c_str(), "Nick is too long (at most 24 characters)"},
      {"PlinxAccount", "signUp", "Plinx_Account::passwd", "", "Password cannot be empty"},
      {"PlinxAccount", "signUp", "Plinx_Account::passwd", longPassword.c_str(), "Password is too long (at most 128 bytes)"},
      {"PlinxAccount", "signUp", "Plinx_Account::birth_day", "712", "Incorrect birth date format"},
      {"PlinxAccount", "signUp", "Plinx_Account::birth_day", "07-12", "Incorrect birth date format"},
      {"PlinxAccount", "signUp", "Plinx_Account::birth_day", nullptr, "Missing field \"Plinx_Account::birth_day\""},
      {"PlinxAccount", "signIn", "Plinx_Account::email", "0", "Incorrect email format"},
      {"PlinxAccount", "signIn", "Plinx_Account::passwd", nullptr, "Missing field \"Plinx_Account::passwd\""},
      {"PlinxAccount", "resetPassword", "Plinx_Account::birth_day", "\xD9\xA0\xD9\xA7\xD9\xA1\xD9\xA2",
       "Incorrect birth date format"},
      {"PlinxAccount", "resetPassword", "Plinx_Account::passwd", "", "Password cannot be empty"},
      {"PlinxAccount", "resetPassword", "serverAction", "dropTables", "Unknown action"},
      {"Vellimorsk", "getHighscore", "Vellimorsk_MOB_Score::map_id", "0", "Incorrect map id"},
      {"Vellimorsk", "getHighscore", "Vellimorsk_MOB_Score::map_id", "100001", "Incorrect map id"},
      {"Vellimorsk", "getHighscore", "Vellimorsk_MOB_Score::map_id", "9 OR 1=1", "Incorrect map id"},
      {"Vellimorsk", "getHighscore", "Vellimorsk_MOB_Score::map_id", "\xD9\xA9", "Incorrect map id"},
      {"Vellimorsk", "getHighscore", "Vellimorsk_MOB_Score::physics", "2", "Incorrect physics mode"},
      {"Vellimorsk", "getHighscore", "Vellimorsk_MOB_Score::physics", "", "Incorrect physics mode"},
      {"Vellimorsk", "getHighscore", "Vellimorsk_MOB_Score::user_id", "me", "Incorrect user id"},
      {"Vellimorsk", "getHighscore", "Vellimorsk_MOB_Score::physics", nullptr,
       "Missing field \"Vellimorsk_MOB_Score::physics\""},
      {"Vellimorsk", "setHighscore", "Vellimorsk_MOB_Score::value", "0", "Incorrect time"},
      {"Vellimorsk", "setHighscore", "Vellimorsk_MOB_Score::value", "-5", "Incorrect time"},
      {"Vellimorsk", "setHighscore", "Vellimorsk_MOB_Score::value", "1e3", "Incorrect time"},
      {"Vellimorsk", "setHighscore", "Vellimorsk_MOB_Score::value", "2147483648", "Incorrect time"},
      {"Vellimorsk", "setHighscore", "Vellimorsk_MOB_Score::value", "99999999999999999999", "Incorrect time"},
      {"Vellimorsk", "setHighscore", "Vellimorsk_MOB_Score::physics", "1; DELETE", "Incorrect physics mode"},
      {"Vellimorsk", "setHighscore", "get", "yes", "Incorrect value of \"get\""},
      {"Vellimorsk", "setHighscore", "game", "Other", "Unknown game"},
      {"Vellimorsk", "setHighscore", "platform", "PC", "Unknown platform"},
      {"Vellimorsk", "setHighscore", "min_version", "x", "Incorrect min_version"},
      {"Vellimorsk", "setHighscore", "serverAction", "signIn", "Unknown action"},
      {"Vellimorsk", "setHighscore", "serverAction", nullptr, "Missing field \"serverAction\""},
  };
  for (const FieldCase& c : cases) {
    // The list is put together in full before the search, so a case can change a header field such
    // as serverAction as well as one of the action's own.
    GameClient::Fields fields = {{"hash", client->Hash()}};
    for (const auto& field : valid.at(c.action)) fields.push_back(field);
    for (const auto& field : GameClient::Header(c.action)) fields.push_back(field);
    bool found = false;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      if (it->first != c.field) continue;
      found = true;
      // Erasing invalidates the iterator, so the loop has to end right after this; the break below
      // serves both branches.
      if (c.value == nullptr) fields.erase(it);
      else it->second = c.value;
      break;
    }
    // A field that the valid request lacks is added instead. That is how the optional get receives
    // its bad value.
    if (!found && c.value != nullptr) fields.emplace_back(c.field, c.value);
    const auto answer = client->Post(c.page, fields);
    // A refusal still has HTTP status 200; the reason travels in the payload, where the game looks
    // for it.
    EXPECT_EQ(answer.status, 200) << c.action << " " << c.field;
    EXPECT_EQ(answer.Message(), c.message) << c.action << " " << c.field << " = " << (c.value ? c.value : "(none)");
  }
  // None of the refused posts reached the table.
  EXPECT_TRUE(TimesAndNicks(99999, 0).empty());
}

TEST_P(Protocol, SqlMetacharactersAndOtherScriptsAreStoredAsText) {
  const int n = world.Unique();
  // The bare double quote and semicolon before the @ break the e-mail rule, so this address is
  // refused. The next one keeps to allowed characters yet still holds an apostrophe, a percent
  // sign and two dashes, which mean something in SQL.
  const std::string email = "o'brien\"--;" + std::to_string(n) + "@exa%mple.com";
  const std::string asciiEmail = "o'brien%'--" + std::to_string(n) + "@example.com";
  const std::string unicodeEmail = "zo\xC3\xAB" + std::to_string(n) + "@ex\xC3\xA4mple.com";
  // The fixed part has 14 characters, which leaves room for the number within the limit of 24.
  const std::string nick = "x');DROP TABLE" + std::to_string(n);
  // The d is written as \x64 because, as a plain letter, it would be read as one more digit of the
  // hex escape before it.
  const std::string password = "'; DROP TABLE \"Plinx_Account\"; -- \xC5\x81\xC3\xB3\x64\xC5\xBA \xE2\x82\xAC";
  EXPECT_EQ(client->SignUp(email, "q" + std::to_string(n), password, "0101").Message(), "Incorrect email format");

  const auto signUp = client->SignUp(asciiEmail, nick, password, "0101");
  const auto session = GameClient::ParseSignUp(signUp, nick);
  ASSERT_TRUE(session) << signUp.body;
  // Signing in again with the same text and reading the table back shows that the e-mail, password
  // and nick went through storage unchanged.
  const auto signIn = GameClient::ParseSignIn(client->SignIn(asciiEmail, password));
  ASSERT_TRUE(signIn);
  EXPECT_EQ(signIn->nick, nick);
  const int mapId = world.Unique();
  ASSERT_TRUE(client->SetHighscore(session->id, session->token, mapId, 0, 12345, false).Ok());
  EXPECT_EQ(TimesAndNicks(mapId, 0), (std::vector<std::pair<std::string, std::string>>{{"12345", nick}}));

  const auto unicode = client->SignUp(unicodeEmail, "u" + std::to_string(n), "p\xC3\xA4ss", "0101");
  ASSERT_TRUE(unicode.Ok()) << unicode.body;
  EXPECT_TRUE(client->SignIn(unicodeEmail, "p\xC3\xA4ss").Ok());
  // The password must match byte for byte: a plain a does not stand in for the letter outside
  // ASCII.
  EXPECT_EQ(client->SignIn(unicodeEmail, "pass").Message(), "Wrong email or password");
  EXPECT_EQ(client->SignUp("a" + unicodeEmail, "\xE5\x90\x8D\xE5\x89\x8D", "pw", "0101").Message(),
            "Nick can't contain special symbols");
  // Bytes that are not UTF-8 and NULs are refused before any rule sees them.
  const std::string form = "hash=" + client->Hash() + "&Plinx_Account%3A%3Aemail=a%FF%40b.c";
  // A bare HTTP client sends these bodies just as written. The byte FF cannot occur in UTF-8, and
  // %00 decodes to a NUL.
  httplib::Client raw(world.Origin(*server));
  for (const std::string& body : {form, "hash=" + client->Hash() + "&game=Velli%00morsk"}) {
    const auto result = raw.Post("/Develop/PlinxAccount.php", body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    const auto payload = GameClient::CutPayload(result->body);
    ASSERT_TRUE(payload);
    EXPECT_TRUE(payload->find("is not valid UTF-8") != std::string::npos ||
                payload->find("contains a NUL character") != std::string::npos)
        << *payload;
  }
}

// Whatever goes into any one field, the answer is a success or a refusal in the game's form,
// never a failure of the database or the server, and what was stored before stays as it was.
TEST_P(Protocol, HostileTextInAnyFieldIsStoredOrRefusedNeverRun) {
  const Player player = SignUp();
  const int mapId = world.Unique();
  // The time that must survive. The valid score request below posts 50000, which is slower, so
  // even the posts that are accepted leave this row alone.
  ASSERT_TRUE(Post(player, mapId, 0, 44000).Ok());
  const std::string mapText = std::to_string(mapId);
  // Here serverAction is listed with the other fields so that it gets the hostile texts too. The
  // reset uses the placeholder address and not the player's, so no reset that passes can change
  // the password checked at the end.
  const std::vector<std::pair<std::string, GameClient::Fields>> requests = {
      {"PlinxAccount",
       {{"Plinx_Account::email", "h@example.com"}, {"Plinx_Account::nick", "Hostile"},
        {"Plinx_Account::passwd", "pw"}, {"Plinx_Account::birth_day", "0101"}, {"serverAction", "signUp"}}},
      {"PlinxAccount",
       {{"Plinx_Account::email", player.email}, {"Plinx_Account::passwd", player.password}, {"serverAction", "signIn"}}},
      {"PlinxAccount",
       {{"Plinx_Account::email", "h@example.com"}, {"Plinx_Account::passwd", "pw"},
        {"Plinx_Account::birth_day", "0101"}, {"serverAction", "resetPassword"}}},
      {"Vellimorsk",
       {{"Vellimorsk_MOB_Score::user_id", std::to_string(player.session.id)},
        {"Vellimorsk_MOB_Score::map_id", mapText},
        {"Vellimorsk_MOB_Score::physics", "0"},
        {"Vellimorsk_MOB_Score::value", "50000"},
        {"token", player.session.token},
        {"get", "1"},
        {"serverAction", "setHighscore"}}},
  };
  // Besides pieces of SQL there are the parameter marks of PostgreSQL ($1) and SQLite (?1), a
  // backslash escape spelled out as four characters, and text outside ASCII.
  const std::vector<std::string> hostile = {
      "'; DROP TABLE \"Plinx_Account\"; --", "\" OR 1=1 --", "1); DELETE FROM \"Vellimorsk_MOB_Score\"; --",
      "%' OR nick LIKE '%", "$1", "?1", "\\x00", "Zo\xC3\xAB \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x8F\x81"};
  int n = 0;
  for (const auto& [page, operation] : requests) {
    // One field at a time takes each text while the rest stay valid: 19 fields and 8 texts make
    // 152 requests.
    for (std::size_t field = 0; field < operation.size(); ++field) {
      for (const std::string& text : hostile) {
        GameClient::Fields fields = {{"hash", client->Hash()}, {"min_version", "0"}, {"game", "Vellimorsk"},
                                     {"platform", "MOB"}};
        for (std::size_t f = 0; f < operation.size(); ++f) {
          std::string value = operation[f].second;
          // This has to be the first branch; otherwise the e-mail and nick would get a generated
          // name in the very round meant for the hostile text.
          if (f == field) value = text;
          else if (operation[f].first == "Plinx_Account::email" && value == "h@example.com")
            value = "h" + std::to_string(++n) + "@example.com";  // a sign-up that passes must not clash
          else if (operation[f].first == "Plinx_Account::nick") {
            value = "H";  // joined by hand: GCC 12 warns falsely (-Wrestrict) on "H" + std::string
            value += std::to_string(++n);
          }
          fields.emplace_back(operation[f].first, value);
        }
        const auto answer = client->Post(page, fields);
        ASSERT_EQ(answer.status, 200) << operation[field].first << " = " << text;
        ASSERT_TRUE(answer.payload) << operation[field].first << " = " << text;
        // An internal failure is told from an ordinary refusal by these two pieces of wording, so
        // they must be kept in step with the server's messages.
        EXPECT_EQ(answer.Message().find("database"), std::string::npos) << answer.Message();
        EXPECT_EQ(answer.Message().find("could not answer"), std::string::npos) << answer.Message();
      }
    }
  }
  // The account and its time are checked only after all the requests, and the health page shows
  // that the server still answers.
  EXPECT_TRUE(client->SignIn(player.email, player.password).Ok());
  EXPECT_EQ(TimesAndNicks(mapId, 0), (std::vector<std::pair<std::string, std::string>>{{"44000", player.session.nick}}));
  const auto health = httplib::Client(world.Origin(*server)).Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
}

TEST_P(Protocol, OversizeBodiesGetNoPayload) {
  // The hash is right, so the refusal comes from the size of the body, which the e-mail alone
  // takes to 20000 bytes.
  GameClient::Fields fields = {{"hash", client->Hash()}, {"Plinx_Account::email", std::string(20000, 'a')}};
  const auto answer = client->Post("PlinxAccount", fields);
  EXPECT_EQ(answer.status, 413);
  EXPECT_FALSE(answer.payload) << "an answer without markers ends the game's request as abandoned";
}

TEST_P(Protocol, OnlyTheTwoPagesAndHealthAreServed) {
  httplib::Client raw(world.Origin(*server));
  // The hash is wrong as well, but an unknown path has to give a plain 404 and not the "Access
  // denied" of a real page.
  const auto notFound = raw.Post("/Develop/Other.php", "hash=x", "application/x-www-form-urlencoded");
  ASSERT_TRUE(notFound);
  EXPECT_EQ(notFound->status, 404);
  const auto withoutEnding = raw.Post("/Develop/Vellimorsk", "hash=x", "application/x-www-form-urlencoded");
  ASSERT_TRUE(withoutEnding);
  EXPECT_EQ(withoutEnding->status, 404);
  const auto get = raw.Get("/Develop/Vellimorsk.php");
  ASSERT_TRUE(get);
  EXPECT_NE(get->status, 200);
  // The page and hash are valid here and only the content type is wrong; unlike an unknown path,
  // this is answered with a message in the game's form.
  const auto json = client->Post("Vellimorsk", {{"hash", client->Hash()}}, "application/json");
  EXPECT_EQ(json.Message(), "Expected a form (application/x-www-form-urlencoded)");

  const auto health = raw.Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  const std::string kind = GetParam() == Backend::Sqlite ? "sqlite" : "postgresql";
  // The body is compared as text, so the order of the keys and the absence of blanks matter as
  // much as the values.
  EXPECT_EQ(health->body, R"({"status":"ok","database":")" + kind + R"(","databaseState":"ok","schemaVersion":)" +
                              std::to_string(Database::schemaVersion) + "}");
}

TEST_P(Protocol, ConcurrentPostsKeepEachPlayersBest) {
  const int mapId = world.Unique();
  std::vector<Player> players;
  // The sign-ups are done before the threads start, because SignUp uses the fixture's one client
  // and its expectations.
  for (int i = 0; i < 6; ++i) players.push_back(SignUp());
  std::vector<std::thread> threads;
  // Atomic because several threads may count up at once; the expectation on it is made after they
  // have ended.
  std::atomic<int> refused = 0;
  for (std::size_t p = 0; p < players.size(); ++p) {
    // The index is captured by value because the loop moves on while the thread runs. The rest is
    // captured by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, p] {
      GameClient own(world.Origin(*server), secret);
      for (int i = 0; i < 15; ++i) {
        // Since 37 % 15 is 7, the 15 posts hit each thousand from 0 to 14 once, the fastest first.
        // Player 2 posts 20020, then 27020, then 34020, so later and slower posts race against a
        // best that must stay.
        const int value = 20000 + static_cast<int>(p) * 10 + (i * 37) % 15 * 1000;
        if (!own.SetHighscore(players[p].session.id, players[p].session.token, mapId, 1, value, i % 2 == 0).Ok())
          ++refused;
      }
    });
  }
  // The table is read only after all the posts are done. A thread object destroyed without a join
  // would also end the program.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(refused, 0);
  const auto rows = TimesAndNicks(mapId, 1);
  ASSERT_EQ(rows.size(), players.size());
  // The bests lie 10 apart in the order of the players, from 20000 to 20050, so row p belongs to
  // player p. Six rows also fit into the table's ten.
  for (std::size_t p = 0; p < players.size(); ++p)
    EXPECT_EQ(rows[p], std::make_pair(std::to_string(20000 + p * 10), players[p].session.nick));
}

// The last argument names the runs after their backend, where GoogleTest would otherwise number
// them 0 and 1.
INSTANTIATE_TEST_SUITE_P(Databases, Protocol, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
}  // namespace vk::server::test
