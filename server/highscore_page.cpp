/*
 * Turns a parsed form into the text of a highscore table or into a stored time. Field values are
 * checked before the database or the cache is touched, and a bad one ends the request with a
 * RequestError carrying the player's message. Reads try the cache first and fall back to the
 * database. A post must prove by token that it comes from its user, then stores the time, drops
 * the cached table if the time improved, and may finish with the same read.
 */
#include "server/highscore_page.h"

#include <limits>

#include "server/database.h"
#include "server/field_names.h"
#include "server/form.h"
#include "server/input_rules.h"
#include "server/logger.h"
#include "server/session_token.h"
#include "server/table_cache.h"

namespace vk::server {

namespace {

using Fields = FieldNames::Score;

constexpr std::int64_t maxInt32 = std::numeric_limits<std::int32_t>::max();

// Both bounds are inclusive, and text that does not parse gets the same message as a number out of
// range. With low = -1, "-1" passes and "-2" throws.
std::int64_t IntegerField(const Form& form, std::string_view name, std::int64_t low, std::int64_t high,
                          const char* message) {
  const auto value = InputRules::ParseInteger(form.Require(name));
  if (!value || *value < low || *value > high) throw RequestError(message);
  return *value;
}

}  // namespace

HighscorePage::HighscorePage(Database& database, TableCache& tables, Logger& logger, std::int32_t maxMapId)
    : database(database), tables(tables), logger(logger), maxMapId(maxMapId) {}

std::string HighscorePage::Answer(std::string_view action, const Form& form) {
  if (action == "getHighscore") {
    // The user id is sent (-1 when signed out) but a table is the same for everyone.
    const std::int64_t userId = IntegerField(form, Fields::userId, -1, maxInt32, "Incorrect user id");
    // The range check lets 0 through, as it lies between the signed-out -1 and the positive ids.
    if (userId == 0) throw RequestError("Incorrect user id");
    return Table(MapId(form), Physics(form));
  }
  if (action == "setHighscore") return Post(form);
  throw RequestError("Unknown action");
}

std::int32_t HighscorePage::MapId(const Form& form) const {
  return static_cast<std::int32_t>(IntegerField(form, Fields::mapId, 1, maxMapId, "Incorrect map id"));
}

int HighscorePage::Physics(const Form& form) {
  const std::string& physics = form.Require(Fields::physics);
  if (physics != "0" && physics != "1") throw RequestError("Incorrect physics mode");
  // The string is exactly "0" or "1" here, so '1' - '0' gives 1.
  return physics[0] - '0';
}

std::string HighscorePage::Post(const Form& form) {
  const std::int64_t userId = IntegerField(form, Fields::userId, -1, maxInt32, "Incorrect user id");
  if (userId == -1) throw RequestError("Sign in to post a time");
  if (userId == 0) throw RequestError("Incorrect user id");
  const std::int32_t mapId = MapId(form);
  const int physics = Physics(form);
  const auto value = static_cast<std::int32_t>(IntegerField(form, Fields::value, 1, maxInt32, "Incorrect time"));
  const std::string* get = form.Find(Fields::get);
  // Checked before the time is stored, so a bad value cannot produce an error answer for a post
  // that was kept.
  if (get != nullptr && *get != "0" && *get != "1") throw RequestError("Incorrect value of \"get\"");

  // The user id alone is public (every table shows nicks, and ids are sequential), so a post
  // counts only with a token that sign-in or sign-up gave to that very account.
  const std::string* token = form.Find(Fields::token);
  if (token == nullptr) throw RequestError("Sign in again to post a time");
  // A malformed token leaves the owner empty without a database lookup and is then refused below.
  const auto owner = SessionToken::IsWellFormed(*token)
                         ? database.FindTokenOwner(SessionToken::Digest(*token))
                         : std::optional<std::int64_t>();
  if (!owner || *owner != userId) {
    logger.Warning("refused a score post for user " + std::to_string(userId) + ": the token is not that user's");
    throw RequestError("Sign in again to post a time");
  }

  const bool improved = database.PostScore(userId, mapId, physics, value);
  // Committed by now: whoever asks for the table next reads it anew.
  if (improved) tables.Invalidate(mapId, physics);
  if (logger.Enabled(LogLevel::Debug))
    logger.Debug("user " + std::to_string(userId) + " posted " + std::to_string(value) + " ms on map " +
                 std::to_string(mapId) + "/" + std::to_string(physics) + (improved ? ", a new best" : ", no better"));
  return get != nullptr && *get == "1" ? Table(mapId, physics) : std::string();
}

std::string HighscorePage::Table(std::int32_t mapId, int physics) {
  TableCache::Lookup cached = tables.Find(mapId, physics);
  if (cached.table) return std::move(*cached.table);
  std::string table;
  int place = 0;
  // A first row of 41250 by Ann becomes "1", tab, "41250", tab, "Ann", line feed. Equal times
  // still get successive places, and no rows give an empty table, which is cached too.
  for (const Database::ScoreRow& row : database.TopScores(mapId, physics, tableRows)) {
    table.append(std::to_string(++place)).push_back('\t');
    table.append(std::to_string(row.value)).push_back('\t');
    table.append(row.nick).push_back('\n');
  }
  // The ticket comes from the Find made before the rows were read; keep that order.
  tables.Fill(mapId, physics, cached.ticket, table);
  return table;
}

}  // namespace vk::server
