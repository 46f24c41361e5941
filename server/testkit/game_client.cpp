/*
 * Builds URL-encoded form posts, sends them through one HTTP client and turns tab-separated
 * payloads into structs. The named operations only list their own fields; Send adds the hash and
 * header around them, and Post encodes, sends and cuts the payload out of the body. The parsers
 * are static and take the Answer, so a test can look at a refusal before parsing. Each parser
 * checks Ok() first, which also guarantees that the payload it dereferences exists.
 */
#include "server/testkit/game_client.h"

#include <httplib.h>

#include "server/secret_check.h"

namespace vk::server::testkit {

GameClient::GameClient(const std::string& origin, const std::string& secret, const std::string& caCertificate)
    : http(std::make_unique<httplib::Client>(origin)), hash(SecretCheck::Md5Hex(secret)) {
  // Successive requests reuse the connection, and small ones go out at once instead of waiting for
  // earlier data to be acknowledged.
  http->set_keep_alive(true);
  http->set_tcp_nodelay(true);
  // Both limits are in seconds; running into either one leaves Post without a result, so the
  // caller gets status 0.
  http->set_connection_timeout(10);
  http->set_read_timeout(30);
  if (!caCertificate.empty()) {
    http->set_ca_cert_path(caCertificate.c_str());
    http->enable_server_certificate_verification(true);
  }
}

// Defined here because the header only forward-declares httplib::Client, and unique_ptr needs the
// complete type to delete it.
GameClient::~GameClient() = default;

// Keeps the order of the fields and any repeated names. For example, the field "a b" with the
// value "1&2" becomes "a%20b=1%262".
std::string GameClient::Encode(const Fields& fields) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body.push_back('&');
    for (const std::string* text : {&name, &value}) {
      // The bytes must be unsigned: a negative char would make c >> 4 index outside hex. A
      // two-byte UTF-8 letter C3 A9 becomes "%C3%A9".
      for (unsigned char c : *text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
          body.push_back(static_cast<char>(c));
        } else {
          body.push_back('%');
          body.push_back(hex[c >> 4]);
          body.push_back(hex[c & 15]);
        }
      }
      // Comparing addresses tells the name's pass from the value's, so the '=' is written even
      // when the value is empty.
      if (text == &name) body.push_back('=');
    }
  }
  return body;
}

// In "x<!--START-->ab<!--END-->" the markers are at 1 and 15 and the start marker is 12 long, so
// the payload is the 15 - 1 - 12 = 2 characters from 13. Adjacent markers give an empty payload,
// which is present and counts as Ok().
std::optional<std::string> GameClient::CutPayload(const std::string& body) {
  static const std::string start = "<!--START-->";
  static const std::string end = "<!--END-->";
  const std::size_t from = body.find(start);
  const std::size_t to = body.find(end);
  // The last condition keeps the length below from wrapping around when the end marker comes
  // before the start marker.
  if (from == std::string::npos || to == std::string::npos || to < from + start.size()) return std::nullopt;
  return body.substr(from + start.size(), to - from - start.size());
}

GameClient::Fields GameClient::Header(const std::string& action) {
  return {{"min_version", "0"}, {"game", "Vellimorsk"}, {"platform", "MOB"}, {"serverAction", action}};
}

// Without an HTTP answer the default Answer is returned, for which Ok() and Refused() are both
// false. The payload is cut whatever the HTTP status is.
GameClient::Answer GameClient::Post(const std::string& page, const Fields& fields, const std::string& contentType) {
  Answer answer;
  auto result = http->Post(("/Develop/" + page + ".php").c_str(), Encode(fields), contentType.c_str());
  if (!result) return answer;
  answer.status = result->status;
  answer.body = result->body;
  answer.payload = CutPayload(answer.body);
  return answer;
}

GameClient::Answer GameClient::Send(const std::string& page, const Fields& operation, const std::string& action,
                                    const Fields& after) {
  Fields fields = {{"hash", hash}};
  fields.insert(fields.end(), operation.begin(), operation.end());
  const Fields header = Header(action);
  fields.insert(fields.end(), header.begin(), header.end());
  fields.insert(fields.end(), after.begin(), after.end());
  return Post(page, fields);
}

GameClient::Answer GameClient::SignUp(const std::string& email, const std::string& nick, const std::string& password,
                                      const std::string& birthDay) {
  return Send("PlinxAccount",
              {{"Plinx_Account::email", email},
               {"Plinx_Account::nick", nick},
               {"Plinx_Account::passwd", password},
               {"Plinx_Account::birth_day", birthDay}},
              "signUp");
}

GameClient::Answer GameClient::SignIn(const std::string& email, const std::string& password) {
  return Send("PlinxAccount", {{"Plinx_Account::email", email}, {"Plinx_Account::passwd", password}}, "signIn");
}

GameClient::Answer GameClient::ResetPassword(const std::string& email, const std::string& password,
                                             const std::string& birthDay) {
  return Send("PlinxAccount",
              {{"Plinx_Account::email", email},
               {"Plinx_Account::passwd", password},
               {"Plinx_Account::birth_day", birthDay}},
              "resetPassword");
}

GameClient::Answer GameClient::GetHighscore(std::int64_t userId, int mapId, int physics) {
  return Send("Vellimorsk",
              {{"Vellimorsk_MOB_Score::user_id", std::to_string(userId)},
               {"Vellimorsk_MOB_Score::map_id", std::to_string(mapId)},
               {"Vellimorsk_MOB_Score::physics", std::to_string(physics)}},
              "getHighscore");
}

GameClient::Answer GameClient::SetHighscore(std::int64_t userId, const std::string& token, int mapId, int physics,
                                            std::int64_t value, bool get) {
  Fields after = {{"token", token}};
  // When get is false the field is left out altogether, not sent as 0.
  if (get) after.emplace_back("get", "1");
  return Send("Vellimorsk",
              {{"Vellimorsk_MOB_Score::user_id", std::to_string(userId)},
               {"Vellimorsk_MOB_Score::map_id", std::to_string(mapId)},
               {"Vellimorsk_MOB_Score::physics", std::to_string(physics)},
               {"Vellimorsk_MOB_Score::value", std::to_string(value)}},
              "setHighscore", after);
}

// For "ann TAB 7 TAB x9" the tabs are at 3 and 5, giving nick "ann", id 7 and token "x9". The
// token takes everything after the second tab. Fewer than two tabs give nullopt, but an id that is
// not a number makes std::stoll throw.
std::optional<GameClient::Session> GameClient::ParseSignIn(const Answer& answer) {
  if (!answer.Ok()) return std::nullopt;
  const std::string& text = *answer.payload;
  const std::size_t first = text.find('\t');
  const std::size_t second = first == std::string::npos ? first : text.find('\t', first + 1);
  if (second == std::string::npos) return std::nullopt;
  return Session{std::stoll(text.substr(first + 1, second - first - 1)), text.substr(0, first),
                 text.substr(second + 1)};
}

// This payload does not carry the nick, so the caller passes the one it signed up with.
std::optional<GameClient::Session> GameClient::ParseSignUp(const Answer& answer, const std::string& nick) {
  if (!answer.Ok()) return std::nullopt;
  const std::string& text = *answer.payload;
  const std::size_t tab = text.find('\t');
  if (tab == std::string::npos) return std::nullopt;
  return Session{std::stoll(text.substr(0, tab)), nick, text.substr(tab + 1)};
}

// A refusal and an empty table both give no rows; callers that care must look at the Answer
// itself. A newline at the very end adds no blank row, because start then equals the size.
std::vector<GameClient::Row> GameClient::ParseTable(const Answer& answer) {
  std::vector<Row> rows;
  if (!answer.Ok()) return rows;
  const std::string& text = *answer.payload;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text; start then moves past the size
    // and the loop ends.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const std::size_t a = line.find('\t');
    const std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    // A line with fewer than two tabs is kept whole in the first column, so unexpected text stays
    // visible to the test.
    if (b == std::string::npos) rows.push_back({line, "", ""});
    else rows.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    start = end + 1;
  }
  return rows;
}

}  // namespace vk::server::testkit
