#include "server/game_server.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "server/account_page.h"
#include "server/database.h"
#include "server/field_names.h"
#include "server/form.h"
#include "server/highscore_page.h"
#include "server/input_rules.h"
#include "server/nick_word_list.h"
#include "server/password_hasher.h"
#include "server/payload.h"
#include "server/secret_check.h"
#include "server/stopping_error.h"
#include "server/table_cache.h"

namespace vk::server {

namespace {

constexpr const char* highscorePath = "/Develop/Vellimorsk.php";
constexpr const char* accountPath = "/Develop/PlinxAccount.php";
// The largest form the game sends is a sign-up of a few hundred bytes.
constexpr std::size_t maxBodyBytes = 16 * 1024;

// Compares the media type without regard to case and allows parameters after it:
// "application/x-www-form-urlencoded; charset=UTF-8" passes, while a longer word with the same
// start does not. A missing header arrives as an empty string and fails on length.
bool IsFormContentType(const std::string& type) {
  static constexpr std::string_view expected = "application/x-www-form-urlencoded";
  if (type.size() < expected.size()) return false;
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(type[i])) != expected[i]) return false;
  return type.size() == expected.size() || type[expected.size()] == ';' || type[expected.size()] == ' ';
}

// The database location for the log: a URL without its user, password and parameters
// (libpq takes a password from "?password=" too).
std::string DescribeDatabase(const std::string& location) {
  const std::size_t scheme = location.find("://");
  // A "sqlite:PATH" location has no "://" and is shown whole.
  if (scheme == std::string::npos) return location;
  std::string shown = location.substr(0, location.find('?'));
  const std::size_t at = shown.find('@', scheme);
  const std::size_t slash = shown.find('/', scheme + 3);
  if (at != std::string::npos && (slash == std::string::npos || at < slash))
    shown = shown.substr(0, scheme + 3) + "***" + shown.substr(at);
  return shown;
}

// Workers mostly wait (for the disk, the database, a password hash), so a few per core keep the
// cores busy; many more only add switching between them. Counted from the cores this process may
// run on, which a pinned or containerised server has fewer of than the machine.
int DefaultWorkers() {
  cpu_set_t usable;
  int cores = 0;
  if (sched_getaffinity(0, sizeof usable, &usable) == 0) cores = CPU_COUNT(&usable);
  if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(2 * cores, 4, 64);
}

}  // namespace

GameServer::GameServer(const ServerSettings& settings, Logger& logger) : settings(settings), logger(logger) {
  secretCheck = std::make_unique<SecretCheck>(settings.secret);
  hasher = std::make_unique<PasswordHasher>(settings.passwordCost, settings.concurrentHashes);
  try {
    words = std::make_unique<NickWordList>(settings.nickWordsPath.empty() ? NickWordList()
                                                                          : NickWordList::Load(settings.nickWordsPath));
  } catch (const std::runtime_error& error) {
    throw StartupError(error.what());
  }
  if (settings.nickWordsPath.empty())
    logger.Info("no nick word list set (--nick-words): nicks are checked for symbols only");
  else
    logger.Info("nick word list " + settings.nickWordsPath + ": " + std::to_string(words->Size()) + " words");

  try {
    database = Database::Open(settings.database, settings.databaseConnections);
  } catch (const DatabaseError& error) {
    throw StartupError(error.what());
  }
  logger.Info(std::string("database ") + database->Kind() + " at " + DescribeDatabase(settings.database) +
              ", schema version " + std::to_string(Database::schemaVersion));

  // With other processes on the database, nothing is cached until the watch on their changes is up.
  tables = std::make_unique<TableCache>(!database->Shared());
  database->WatchTables(*tables);
  highscores = std::make_unique<HighscorePage>(*database, *tables, logger, settings.maxMapId);
  accounts = std::make_unique<AccountPage>(*database, *hasher, *words, settings.limits, logger);

  HttpServer::Limits limits;
  limits.workers = settings.threads > 0 ? settings.threads : DefaultWorkers();
  limits.maxBodyBytes = maxBodyBytes;
  limits.requestDeadline = settings.requestDeadline;
  limits.maxConnections = settings.maxConnections;
  limits.maxConnectionsPerAddress = settings.maxConnectionsPerAddress;
  try {
    http = std::make_unique<HttpServer>(
        limits, [this](const HttpServer::Request& request) { return Answer(request); }, logger, settings.tlsCertificate,
        settings.tlsKey);
  } catch (const std::runtime_error& error) {
    throw StartupError(error.what());
  }
}

// Defined here, where the types are complete: the header only declares them, and unique_ptr needs
// the full type to delete it.
GameServer::~GameServer() = default;

int GameServer::Bind() {
  int port = -1;
  try {
    port = http->Bind(settings.listenHost, settings.listenPort);
  } catch (const std::runtime_error& error) {
    throw StartupError("Cannot listen on " + settings.listenHost + ":" + std::to_string(settings.listenPort) +
                       " (" + error.what() + ")");
  }
  logger.Info(std::string("serving ") + Scheme() + "://" + settings.listenHost + ":" + std::to_string(port));
  return port;
}

bool GameServer::Run() {
  http->Run();
  return true;
}

void GameServer::Stop() {
  // Sign-ups and sign-ins still waiting for a password hash are answered 503 rather than holding
  // the stop for a hash time each.
  hasher->Stop();
  http->Stop();
}

HttpServer::Answer GameServer::Answer(const HttpServer::Request& request) {
  const bool highscorePage = request.path == highscorePath;
  const bool accountPage = request.path == accountPath;
  if (highscorePage || accountPage) {
    if (request.method == "POST") return HandleForm(request, accountPage);
    return {405, "text/plain; charset=utf-8", "This page takes POST forms only.\n", {{"Allow", "POST"}}};
  }
  if (request.path == "/health") {
    if (request.method == "GET") return HandleHealth();
    return {405, "text/plain; charset=utf-8", "The health check takes GET only.\n", {{"Allow", "GET"}}};
  }
  return {404, "text/plain; charset=utf-8", "Not found.\n", {}};
}

HttpServer::Answer GameServer::HandleForm(const HttpServer::Request& request, bool accountPage) {
  std::string page;
  try {
    if (!IsFormContentType(request.contentType))
      throw RequestError("Expected a form (application/x-www-form-urlencoded)");
    const Form form = Form::Parse(request.body);
    const std::string* hash = form.Find(FieldNames::hash);
    if (hash == nullptr || !secretCheck->Matches(*hash)) {
      logger.Warning("refused a request with a wrong hash from " + request.remoteAddress);
      throw RequestError("Access denied");
    }
    if (form.Require(FieldNames::game) != "Vellimorsk") throw RequestError("Unknown game");
    if (form.Require(FieldNames::platform) != "MOB") throw RequestError("Unknown platform");
    const auto minVersion = InputRules::ParseInteger(form.Require(FieldNames::minVersion));
    if (!minVersion || *minVersion < 0) throw RequestError("Incorrect min_version");
    const std::string& action = form.Require(FieldNames::serverAction);
    page = Payload::Success(accountPage ? accounts->Answer(action, form, request.remoteAddress)
                                        : highscores->Answer(action, form));
  } catch (const StoppingError&) {
    throw;  // answered 503 by the transport: the request may be sent again
  } catch (const RequestError& refusal) {
    page = Payload::Failure(refusal.what());
  } catch (const DatabaseError& error) {
    logger.Error(error.what());
    page = Payload::Failure("The server cannot reach its database, please try again later");
  } catch (const std::exception& error) {
    logger.Error(std::string("failed to answer a request: ") + error.what());
    page = Payload::Failure("The server could not answer, please try again later");
  }
  // Refusals are answered with 200 too: the game reads the message from the payload, while it
  // treats an HTTP error as a lost connection and would show nothing.
  return {200, "text/html; charset=utf-8", std::move(page), {}};
}

HttpServer::Answer GameServer::HandleHealth() {
  const std::string kind = database->Kind();
  try {
    database->Ping();
    const int version = database->StoredSchemaVersion();
    return {200, "application/json",
            R"({"status":"ok","database":")" + kind + R"(","databaseState":"ok","schemaVersion":)" +
                std::to_string(version) + "}",
            {}};
  } catch (const DatabaseError& error) {
    logger.Error(std::string("health check: ") + error.what());
    return {503, "application/json",
            R"({"status":"unavailable","database":")" + kind + R"(","databaseState":"unreachable"})", {}};
  }
}

}  // namespace vk::server
