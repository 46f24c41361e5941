#pragma once
// The highscore service: posts the player's record of a map section and fetches its table, for the
// physics mode chosen in the preferences (Simple and Advanced have separate tables). Page "Vellimorsk".
//
// Fields after "hash", in order:
//   GetHighscore        user_id, map_id, physics, header "getHighscore"
//   SetHighscore        user_id, map_id, physics, value, header "setHighscore", token
//   SetAndGetHighscore  user_id, map_id, physics, value, header "setHighscore", get = 1, token
// The session token (from sign-in or sign-up) proves to the server that the post comes from the account
// whose user_id it carries; it goes last so the fields before it keep their places.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/online/request.h"

namespace vk::game {

class Response;

class ServerHelper {
 public:
  static constexpr std::string_view page = "Vellimorsk";
  static constexpr std::string_view token = "token";
  static constexpr std::string_view get = "get";
  static constexpr int tableRows = 10;

  struct Score {
    static constexpr std::string_view Name = "Vellimorsk_MOB_Score";
    static constexpr std::string_view Prefix = "Vellimorsk_MOB_Score::";
    static constexpr std::string_view user_id = "Vellimorsk_MOB_Score::user_id";
    static constexpr std::string_view map_id = "Vellimorsk_MOB_Score::map_id";
    static constexpr std::string_view physics = "Vellimorsk_MOB_Score::physics";
    static constexpr std::string_view value = "Vellimorsk_MOB_Score::value";
  };
  struct User {
    static constexpr std::string_view Name = "Vellimorsk_MOB_User";
    static constexpr std::string_view Prefix = "Vellimorsk_MOB_User::";
    static constexpr std::string_view id = "Vellimorsk_MOB_User::id";
    static constexpr std::string_view last_login = "Vellimorsk_MOB_User::last_login";
    static constexpr std::string_view created = "Vellimorsk_MOB_User::created";
  };

  // One row of a table; past the end of the payload every part is empty.
  struct Row {
    std::string place;
    std::optional<int32_t> time;  // milliseconds; none when the server sent no time
    std::string nick;
  };

  static void GetHighscore(Request request, int32_t mapId);
  static void SetHighscore(Request request, int32_t mapId, int32_t time);
  static void SetAndGetHighscore(Request request, int32_t mapId, int32_t time);

  // The signed-in account's id, or -1.
  static int32_t UserId();
  // The physics preference: 0 Simple, 1 Advanced.
  static int32_t Physics();

  // The ten rows of a table payload: place and time each up to a tab, the nick to the end of the line.
  static std::vector<Row> ReadTable(const Response& response);

 private:
  static void Post(Request request, int32_t mapId, int32_t time, bool fetch);
};

}  // namespace vk::game
