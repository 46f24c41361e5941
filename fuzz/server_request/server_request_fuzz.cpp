// Whole requests as a client sends them: bytes are read the way a connection reads them (same
// limits and refusals), and a request that is read is answered by the real pages on a SQLite
// database. A refusal is 400, 413 or 431; an answer is 200, 404 or 405, and every 200 from a form
// page is a payload page (the game reads nothing else).

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "server/game_server.h"

namespace {

vk::server::GameServer& Server() {
  static vk::server::Logger logger(vk::server::LogLevel::Error);
  static std::unique_ptr<vk::server::GameServer> server = [] {
    vk::server::ServerSettings settings;
    settings.database = "sqlite:/tmp/vk-fuzz-request-" + std::to_string(getpid()) + ".sqlite";
    settings.secret = "fuzz-secret";
    settings.passwordCost = vk::server::PasswordCost::Minimum;
    settings.limits.perAddress = 1000000000;
    settings.limits.perEmail = 1000000000;
    return std::make_unique<vk::server::GameServer>(settings, logger);
  }();
  return *server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  int refusal = 0;
  const auto request = vk::server::HttpServer::ReadOne(bytes, vk::server::HttpServer::Limits{}, refusal);
  if (!request) {
    if (refusal != 0 && refusal != 400 && refusal != 413 && refusal != 431) std::abort();
    return 0;
  }
  if (request->body.size() > vk::server::HttpServer::Limits{}.maxBodyBytes) std::abort();
  const auto answer = Server().Answer(*request);
  if (answer.status != 200 && answer.status != 404 && answer.status != 405) std::abort();
  if (answer.status == 200 && request->path.starts_with("/Develop/") &&
      (!answer.body.starts_with("<!--START-->") || !answer.body.ends_with("<!--END-->")))
    std::abort();
  return 0;
}
