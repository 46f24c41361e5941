#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vk::server {

class Database;
class Form;
class Logger;
class TableCache;

// The "Vellimorsk" page: highscore tables per map id and physics mode.
//   getHighscore: the table.
//   setHighscore: keeps the post when it beats the poster's best; with "get" = 1, the table.
// A table is up to ten lines of place, tab, time in ms, tab, nick, line feed, fastest first.
// Tables are served from the cache while nobody posts to them.
class HighscorePage {
public:
  static constexpr int tableRows = 10;

  HighscorePage(Database& database, TableCache& tables, Logger& logger, std::int32_t maxMapId);

  // The success payload of the action; throws RequestError with the player's message.
  std::string Answer(std::string_view action, const Form& form);

private:
  std::string Table(std::int32_t mapId, int physics);
  std::string Post(const Form& form);

  std::int32_t MapId(const Form& form) const;
  static int Physics(const Form& form);

  Database& database;
  TableCache& tables;
  Logger& logger;
  std::int32_t maxMapId;
};

}  // namespace vk::server
