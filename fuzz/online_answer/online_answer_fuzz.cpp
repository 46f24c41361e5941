// What the game's server (or anything posing as it) answers: the payload is cut out of the page,
// then read as a score table, a sign-in answer, a sign-up answer and an integer. None of them
// crashes, a table always has its ten rows, and a table written back from the rows read reads the
// same rows again.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/online/response.h"
#include "game/online/server_helper.h"
#include "game/online/sign_in_response_data.h"
#include "game/online/web_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vk::game;
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  const Response response(WebServer::CutPayload(page));
  const auto rows = ServerHelper::ReadTable(response);
  if (rows.size() != static_cast<size_t>(ServerHelper::tableRows)) std::abort();
  std::string written;
  for (const auto& row : rows) {
    // Only rows a server could send: no tab or line break inside a part.
    if (row.place.find_first_of("\t\n") != std::string::npos || row.nick.find('\n') != std::string::npos) return 0;
    written += row.place + "\t" + (row.time ? std::to_string(*row.time) : std::string()) + "\t" + row.nick + "\n";
  }
  const auto again = ServerHelper::ReadTable(Response(written));
  for (size_t i = 0; i < rows.size(); ++i)
    if (again[i].place != rows[i].place || again[i].time != rows[i].time || again[i].nick != rows[i].nick) {
      // A nick holding a tab is split by the reader, as the game reads it; nothing else may change.
      if (rows[i].nick.find('\t') == std::string::npos) std::abort();
      return 0;
    }
  try {
    SignInResponseData signIn(response);
    (void)signIn;
  } catch (const Parser::DataEnd&) {
  }
  (void)SignInResponseData::SignUpToken(response);
  try {
    (void)response.Int();
  } catch (const Parser::DataEnd&) {
  }
  return 0;
}
