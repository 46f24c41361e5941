/*
 * Wires settings, database, pages and the HTTP library together and answers the requests. The
 * constructor builds everything in order of dependency and turns setup failures into StartupError;
 * Bind then takes the port, and Run serves on it until Stop. HandleForm serves both game pages: it
 * checks the content type, the hash and the common fields, passes the action to the page, and
 * wraps the result or the refusal in a payload. HandleHealth reports whether the database answers.
 * Handlers run on the library's pool threads and share the pages, the database and the logger.
 */
#include "server/game_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>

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

// The library listens with a backlog of 5: a burst of new connections (players coming back
// after a restart, a load test) then waits a whole second for SYN retries. Listening again on
// the bound socket raises the backlog.
template <class Base>
class WideBacklog : public Base {
public:
  using Base::Base;
  // Needs a bound socket, so Bind calls it after the port is taken. The this-> is required because
  // Base is a template parameter, whose members are not found by plain name.
  void Widen() { ::listen(this->svr_sock_, SOMAXCONN); }
};

}  // namespace

GameServer::GameServer(const ServerSettings& settings, Logger& logger) : settings(settings), logger(logger) {
  secretCheck = std::make_unique<SecretCheck>(settings.secret);
  hasher = std::make_unique<PasswordHasher>(settings.passwordCost, settings.concurrentHashes);
  try {
    // Without a path the list is empty but still exists, since AccountPage takes a reference to
    // it.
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

  // The pages hold references to the objects built above. Members are destroyed in reverse order
  // of declaration, so http goes first, then the pages, then the database and the hasher; keep
  // that order in the header.
  highscores = std::make_unique<HighscorePage>(*database, logger, settings.maxMapId);
  accounts = std::make_unique<AccountPage>(*database, *hasher, *words, settings.limits, logger);

  if (settings.tlsCertificate.empty()) {
    http = std::make_unique<WideBacklog<httplib::Server>>();
  } else {
    auto secure =
        std::make_unique<WideBacklog<httplib::SSLServer>>(settings.tlsCertificate.c_str(), settings.tlsKey.c_str());
    // The library reports an unusable certificate or key through is_valid rather than by throwing,
    // so it has to be asked here.
    if (!secure->is_valid())
      throw StartupError("Cannot load the TLS certificate " + settings.tlsCertificate + " and key " + settings.tlsKey);
    http = std::move(secure);
  }

  const auto threads = static_cast<std::size_t>(settings.threads);
  // Called later, when serving starts, hence the copy of threads instead of a reference to a
  // local. The library takes ownership of the returned pool.
  http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // Answers are one small write; waiting to coalesce them only adds a delayed-ACK round trip.
  http->set_tcp_nodelay(true);
  // The library's default adds SO_REUSEPORT, with which a second server on the same port
  // would start without complaint and take half of the connections.
  http->set_socket_options([](int socket) {
    // Lets a restarted server bind while connections of the previous run still linger in
    // TIME_WAIT.
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http->set_payload_max_length(maxBodyBytes);
  http->set_keep_alive_max_count(1000);
  // An idle kept-alive connection occupies a pool thread, so this wait and the timeouts below are
  // kept to a few seconds.
  http->set_keep_alive_timeout(5);
  http->set_read_timeout(5);
  http->set_write_timeout(5);
  // The handlers capture this, which stays valid because GameServer cannot be copied or moved. The
  // last argument picks the page: false for highscores, true for accounts.
  http->Post(highscorePath, [this](const httplib::Request& q, httplib::Response& a) { HandleForm(q, a, false); });
  http->Post(accountPath, [this](const httplib::Request& q, httplib::Response& a) { HandleForm(q, a, true); });
  http->Get("/health", [this](const httplib::Request&, httplib::Response& a) { HandleHealth(a); });
  http->set_exception_handler([this](const httplib::Request&, httplib::Response& a, std::exception_ptr) {
    // Reached by what the handlers let through, such as an exception from HandleHealth that is not
    // a DatabaseError. The lambda captures only this, so the member is named explicitly; plain
    // logger would mean the constructor's parameter.
    this->logger.Error("unexpected failure while answering a request");
    a.status = 500;
    a.set_content("", "text/plain");
  });
  if (logger.Enabled(LogLevel::Debug)) {
    // The path only: bodies and query strings may hold passwords or tokens.
    http->set_logger([this](const httplib::Request& q, const httplib::Response& a) {
      this->logger.Debug(q.method + " " + q.path + " " + std::to_string(a.status) + " from " + q.remote_addr);
    });
  }
}

// Defined here, where the types are complete: the header only declares them, and unique_ptr needs
// the full type to delete it.
GameServer::~GameServer() = default;

int GameServer::Bind() {
  int port = settings.listenPort;
  if (port == 0) {
    port = http->bind_to_any_port(settings.listenHost);
    // Both ways of binding report failure as -1, so one check below covers them.
    if (port <= 0) port = -1;
  } else if (!http->bind_to_port(settings.listenHost, port)) {
    port = -1;
  }
  if (port < 0)
    throw StartupError("Cannot listen on " + settings.listenHost + ":" + std::to_string(settings.listenPort) +
                       " (address in use or not on this machine)");
  // Widen belongs to the wrapper and not to httplib::Server, so the concrete type has to be
  // recovered; exactly one of the two casts succeeds.
  if (auto* plain = dynamic_cast<WideBacklog<httplib::Server>*>(http.get())) plain->Widen();
  if (auto* secure = dynamic_cast<WideBacklog<httplib::SSLServer>*>(http.get())) secure->Widen();
  logger.Info(std::string("serving ") + Scheme() + "://" + settings.listenHost + ":" + std::to_string(port));
  return port;
}

// Blocks the calling thread while serving, and needs a successful Bind first.
bool GameServer::Run() { return http->listen_after_bind(); }

void GameServer::Stop() { http->stop(); }

void GameServer::HandleForm(const httplib::Request& request, httplib::Response& response, bool accountPage) {
  std::string page;
  try {
    if (!IsFormContentType(request.get_header_value("Content-Type")))
      throw RequestError("Expected a form (application/x-www-form-urlencoded)");
    const Form form = Form::Parse(request.body);
    const std::string* hash = form.Find(FieldNames::hash);
    // A missing hash and a wrong one get the same answer, and both are refused before the other
    // fields are looked at.
    if (hash == nullptr || !secretCheck->Matches(*hash)) {
      logger.Warning("refused a request with a wrong hash from " + request.remote_addr);
      throw RequestError("Access denied");
    }
    if (form.Require(FieldNames::game) != "Vellimorsk") throw RequestError("Unknown game");
    if (form.Require(FieldNames::platform) != "MOB") throw RequestError("Unknown platform");
    const auto minVersion = InputRules::ParseInteger(form.Require(FieldNames::minVersion));
    if (!minVersion || *minVersion < 0) throw RequestError("Incorrect min_version");
    const std::string& action = form.Require(FieldNames::serverAction);
    page = Payload::Success(accountPage ? accounts->Answer(action, form, request.remote_addr)
                                        : highscores->Answer(action, form));
  } catch (const RequestError& refusal) {
    // A refusal's text is meant for the player and passes unchanged; the handlers below log the
    // details and send a general sentence instead.
    page = Payload::Failure(refusal.what());
  } catch (const DatabaseError& error) {
    // This handler must stand before the one for std::exception, from which DatabaseError derives,
    // or it would never run.
    logger.Error(error.what());
    page = Payload::Failure("The server cannot reach its database, please try again later");
  } catch (const std::exception& error) {
    logger.Error(std::string("failed to answer a request: ") + error.what());
    page = Payload::Failure("The server could not answer, please try again later");
  }
  // Refusals are answered with 200 too: the game reads the message from the payload, while it
  // treats an HTTP error as a lost connection and would show nothing.
  response.set_content(page, "text/html; charset=utf-8");
}

void GameServer::HandleHealth(httplib::Response& response) {
  // Read outside the try block because the failure answer names the kind too.
  const std::string kind = database->Kind();
  try {
    database->Ping();
    const int version = database->StoredSchemaVersion();
    // The JSON is put together without escaping, which holds as long as Kind returns a plain word
    // such as "sqlite" and the version is a number.
    response.set_content(R"({"status":"ok","database":")" + kind + R"(","databaseState":"ok","schemaVersion":)" +
                             std::to_string(version) + "}",
                         "application/json");
  } catch (const DatabaseError& error) {
    logger.Error(std::string("health check: ") + error.what());
    response.status = 503;
    response.set_content(R"({"status":"unavailable","database":")" + kind + R"(","databaseState":"unreachable"})",
                         "application/json");
  }
}

}  // namespace vk::server
