#pragma once

#include <string_view>

namespace vk::server {

// The form fields the game sends, named table "::" column, and the header every request carries.
struct FieldNames {
  static constexpr std::string_view hash = "hash";
  static constexpr std::string_view minVersion = "min_version";
  static constexpr std::string_view game = "game";
  static constexpr std::string_view platform = "platform";
  static constexpr std::string_view serverAction = "serverAction";

  struct Score {
    static constexpr std::string_view userId = "Vellimorsk_MOB_Score::user_id";
    static constexpr std::string_view mapId = "Vellimorsk_MOB_Score::map_id";
    static constexpr std::string_view physics = "Vellimorsk_MOB_Score::physics";
    static constexpr std::string_view value = "Vellimorsk_MOB_Score::value";
    // Not named after a column: the session token that proves the poster owns user_id.
    static constexpr std::string_view token = "token";
    static constexpr std::string_view get = "get";
  };

  struct Account {
    static constexpr std::string_view email = "Plinx_Account::email";
    static constexpr std::string_view nick = "Plinx_Account::nick";
    static constexpr std::string_view passwd = "Plinx_Account::passwd";
    static constexpr std::string_view birthDay = "Plinx_Account::birth_day";
  };
};

}  // namespace vk::server
