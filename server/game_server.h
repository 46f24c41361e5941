#pragma once

#include <memory>
#include <string>

#include "server/http_server.h"
#include "server/server_settings.h"

namespace vk::server {

class AccountPage;
class Database;
class HighscorePage;
class NickWordList;
class PasswordHasher;
class SecretCheck;
class TableCache;

// Thrown when the server cannot start: the database, the TLS files, the word list or the
// listen address. The message is for the operator.
class StartupError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The whole server: settings in, pages and health out over HTTP or HTTPS.
//   POST /Develop/Vellimorsk.php    highscores
//   POST /Develop/PlinxAccount.php  accounts
//   GET  /health                    200 with the database state, 503 when it cannot answer
// Any other method on these paths is answered 405 with an Allow header, any other path 404.
class GameServer {
public:
  // Opens the database (creating or upgrading its schema) and prepares the pages.
  GameServer(const ServerSettings& settings, Logger& logger);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Binds the listen address; returns the port (the chosen one for port 0).
  int Bind();
  // Serves until Stop; returns false when serving failed.
  bool Run();
  // Safe from any thread, also before Run.
  void Stop();

  const char* Scheme() const { return settings.tlsCertificate.empty() ? "http" : "https"; }

  // The answer to one request; what every connection's request goes through.
  HttpServer::Answer Answer(const HttpServer::Request& request);

private:
  HttpServer::Answer HandleForm(const HttpServer::Request& request, bool accounts);
  HttpServer::Answer HandleHealth();

  ServerSettings settings;
  Logger& logger;
  std::unique_ptr<SecretCheck> secretCheck;
  std::unique_ptr<PasswordHasher> hasher;
  std::unique_ptr<NickWordList> words;
  // Before the database: its watch thread tells the cache of changes until the database goes.
  std::unique_ptr<TableCache> tables;
  std::unique_ptr<Database> database;
  std::unique_ptr<HighscorePage> highscores;
  std::unique_ptr<AccountPage> accounts;
  std::unique_ptr<HttpServer> http;
};

}  // namespace vk::server
