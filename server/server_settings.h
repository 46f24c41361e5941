#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/account_page.h"
#include "server/logger.h"
#include "server/password_hasher.h"

namespace vk::server {

// A setting that cannot be used; the message names the option and what is wrong with it.
class SettingsError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Everything the server is told at start, from the command line or, for each option, from an
// environment variable (the command line wins). The shared secret has no built-in value and
// never comes from the command line, where any user could read it in the process list.
struct ServerSettings {
  std::string listenHost = "127.0.0.1";
  int listenPort = 8080;  // 0 picks a free port (printed at start)
  std::string database = "sqlite:vellimorsk-server.sqlite";
  std::string secret;
  std::string tlsCertificate;
  std::string tlsKey;
  LogLevel logLevel = LogLevel::Info;
  PasswordCost passwordCost = PasswordCost::Interactive;
  int threads = 0;  // workers computing answers (open connections hold none); 0: twice the usable cores, 4 to 64
  std::chrono::milliseconds requestDeadline{10000};  // from a request's first byte (or the last answer) to its last
  int maxConnections = 10000;
  int maxConnectionsPerAddress = 256;
  int databaseConnections = 8;
  int concurrentHashes = 4;
  std::string nickWordsPath;
  std::int32_t maxMapId = 8192;
  AccountPage::Limits limits;
  bool helpRequested = false;
  // Things worth telling the operator that do not stop the server.
  std::vector<std::string> warnings;

  using Environment = std::function<const char*(const char*)>;

  // arguments: without the program name. Throws SettingsError.
  static ServerSettings Parse(const std::vector<std::string>& arguments, const Environment& environment);
  static std::string HelpText();
};

}  // namespace vk::server
