/*
 * Builds the score requests and reads the score table that comes back. Every request starts from
 * ScoreFields, gets a header from ControlPanel and leaves through Send; the two ways to set a
 * score share Post. Account data is taken from PlinxAccount at the moment of the call.
 */
#include "game/online/server_helper.h"

#include "engine/core/log.h"
#include "game/online/control_panel.h"
#include "game/online/plinx_account.h"
#include "game/online/response.h"
#include "game/online/web_server.h"
#include "game/progression/preference.h"

namespace vk::game {

namespace {

WebServer::Arguments ScoreFields(int32_t mapId) {
  WebServer::Arguments arguments;
  arguments.Add(std::string(ServerHelper::Score::user_id), ServerHelper::UserId())
      .Add(std::string(ServerHelper::Score::map_id), mapId)
      .Add(std::string(ServerHelper::Score::physics), ServerHelper::Physics());
  return arguments;
}

void Send(std::string_view page, Request request, const WebServer::Arguments& arguments) {
  if (WebServer::main == nullptr) {
    engine::Log::Error("A request to ", page, " was made with no WebServer running");
    // Aborting runs the caller's onFail and onAbort, so it is not left waiting for an answer.
    request.Abort();
    return;
  }
  WebServer::main->CreateConnection(page, std::move(request), arguments);
}

}  // namespace

// -1 stands for nobody signed in; local.id is used only while isSignedIn is true.
int32_t ServerHelper::UserId() { return PlinxAccount::isSignedIn ? PlinxAccount::local.id : -1; }

int32_t ServerHelper::Physics() { return static_cast<int32_t>(Preference::physics); }

void ServerHelper::GetHighscore(Request request, int32_t mapId) {
  WebServer::Arguments arguments = ScoreFields(mapId);
  arguments.Append(ControlPanel::GetHeader("getHighscore"));
  Send(page, std::move(request), arguments);
}

void ServerHelper::SetHighscore(Request request, int32_t mapId, int32_t time) {
  Post(std::move(request), mapId, time, false);
}

void ServerHelper::SetAndGetHighscore(Request request, int32_t mapId, int32_t time) {
  Post(std::move(request), mapId, time, true);
}

void ServerHelper::Post(Request request, int32_t mapId, int32_t time, bool fetch) {
  WebServer::Arguments arguments = ScoreFields(mapId);
  arguments.Add(std::string(Score::value), time);
  arguments.Append(ControlPanel::GetHeader("setHighscore"));
  // This field is the only difference between SetAndGetHighscore and SetHighscore.
  if (fetch) arguments.Add(std::string(get), 1);
  arguments.Add(std::string(token), PlinxAccount::token);
  Send(page, std::move(request), arguments);
}

std::vector<ServerHelper::Row> ServerHelper::ReadTable(const Response& response) {
  Parser parser = response.Parser();
  std::vector<Row> rows;
  // Returns tableRows rows whatever the payload holds, so callers can rely on the count.
  for (int i = 0; i < tableRows; ++i) {
    Row row;
    row.place = parser.Paragraph();
    std::string time = parser.Paragraph();
    // An empty time is not parsed, and row.time keeps its initial value.
    if (!time.empty()) row.time = Parser(time).Int();
    row.nick = parser.GetTheRestOfLine();
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace vk::game
