#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
class Client;
}

namespace vk::server::testkit {

// Speaks the game's side of the protocol: "hash" first, the operation's fields, then the header
// (min_version, game, platform, serverAction), URL-encoded in that order, and cuts the payload
// out of the answer as the game does. One instance per thread.
class GameClient {
public:
  using Fields = std::vector<std::pair<std::string, std::string>>;

  struct Answer {
    int status = 0;  // HTTP status; 0 when no answer came
    std::string body;
    // Text between the first start and the first end marker; nothing when either is missing.
    std::optional<std::string> payload;

    bool Ok() const { return payload && (payload->empty() || payload->front() != '\n'); }
    bool Refused() const { return payload && !payload->empty() && payload->front() == '\n'; }
    std::string Message() const { return Refused() ? payload->substr(1) : std::string(); }
  };

  struct Session {
    std::int64_t id = 0;
    std::string nick;
    std::string token;
  };

  struct Row {
    std::string place;
    std::string time;
    std::string nick;
  };

  // origin: "http://127.0.0.1:PORT" or "https://...". caCertificate: PEM file the server's
  // certificate must chain to (https only).
  GameClient(const std::string& origin, const std::string& secret, const std::string& caCertificate = "");
  ~GameClient();
  GameClient(const GameClient&) = delete;
  GameClient& operator=(const GameClient&) = delete;

  static std::string Encode(const Fields& fields);
  static std::optional<std::string> CutPayload(const std::string& body);
  static Fields Header(const std::string& action);

  const std::string& Hash() const { return hash; }

  // Posts exactly these fields to /Develop/PAGE.php.
  Answer Post(const std::string& page, const Fields& fields, const std::string& contentType =
                                                                 "application/x-www-form-urlencoded");
  // "hash", the operation's fields, the header of the action, then `after`.
  Answer Send(const std::string& page, const Fields& operation, const std::string& action, const Fields& after = {});

  Answer SignUp(const std::string& email, const std::string& nick, const std::string& password,
                const std::string& birthDay);
  Answer SignIn(const std::string& email, const std::string& password);
  Answer ResetPassword(const std::string& email, const std::string& password, const std::string& birthDay);
  Answer GetHighscore(std::int64_t userId, int mapId, int physics);
  // user_id, map_id, physics, value, then "token" and, with get, "get" = 1 after the header.
  Answer SetHighscore(std::int64_t userId, const std::string& token, int mapId, int physics, std::int64_t value,
                      bool get);

  // "nick TAB id TAB token".
  static std::optional<Session> ParseSignIn(const Answer& answer);
  // "id TAB token".
  static std::optional<Session> ParseSignUp(const Answer& answer, const std::string& nick);
  static std::vector<Row> ParseTable(const Answer& answer);

private:
  std::unique_ptr<httplib::Client> http;
  std::string hash;
};

}  // namespace vk::server::testkit
