/*
 * Turns environment variables and command-line arguments into one ServerSettings value, or throws
 * a SettingsError that names where the bad value came from. A single table gives each option its
 * flag, its variable, its help text and the function that stores its value; parsing and the help
 * text both walk that table. The environment is applied first and the arguments second, so a later
 * value simply replaces an earlier one. The shared secret is settled last, once both sources have
 * been read, because it may come from a file or straight from a variable.
 */
#include "server/server_settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "server/input_rules.h"

namespace vk::server {

namespace {

// Has no row in the options table, so it has no flag: Parse reads it separately and HelpText adds
// its line by hand.
constexpr const char* secretVariable = "VELLIMORSK_SERVER_SECRET";
constexpr const char* secretFileVariable = "VELLIMORSK_SERVER_SECRET_FILE";

// One row of the table below. A new row is enough to make an option work as a flag, as a variable
// and in the help text. The source passed to apply is the flag or the variable the value came
// from, and serves only to word errors.
struct Option {
  const char* name;
  const char* variable;
  const char* valueName;
  const char* help;
  void (*apply)(ServerSettings& settings, const std::string& value, const std::string& source);
};

// Both bounds are inclusive. The upper bounds passed below all fit an int, so the cast at the end
// loses nothing; a new caller has to keep to that.
int Number(const std::string& value, const std::string& source, std::int64_t low, std::int64_t high) {
  const auto number = InputRules::ParseInteger(value);
  if (!number || *number < low || *number > high)
    throw SettingsError(source + ": expected a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", got \"" + value + "\"");
  return static_cast<int>(*number);
}

// Splits at the last colon, because an IPv6 host has colons of its own: "[::1]:8080" gives the
// host "::1" and the port 8080. A text such as ":8080" is refused, since no host is left.
void ApplyListen(ServerSettings& settings, const std::string& value, const std::string& source) {
  const std::size_t colon = value.rfind(':');
  if (colon == std::string::npos || colon == 0)
    throw SettingsError(source + ": expected HOST:PORT, got \"" + value + "\"");
  std::string host = value.substr(0, colon);
  if (host.front() == '[') {
    // Three characters are the least that leave a host between the brackets; "[]" would leave an
    // empty one.
    if (host.size() < 3 || host.back() != ']') throw SettingsError(source + ": a bracketed IPv6 host needs its ']'");
    host = host.substr(1, host.size() - 2);
  }
  settings.listenHost = host;
  // The longer source makes the error read "--listen port: expected a whole number from 0 to
  // 65535", so the operator sees which half is wrong.
  settings.listenPort = Number(value.substr(colon + 1), source + " port", 0, 65535);
}

// The order here is the order of the help text. The row for the secret file has an empty apply
// function because Parse keeps that path itself and reads the file only at the end.
const Option options[] = {
    {"--listen", "VELLIMORSK_SERVER_LISTEN", "HOST:PORT", "address to serve on (default 127.0.0.1:8080; port 0 picks a free one)",
     ApplyListen},
    {"--database", "VELLIMORSK_SERVER_DATABASE", "LOCATION",
     "sqlite:PATH (default sqlite:vellimorsk-server.sqlite) or postgresql://USER@HOST:PORT/DB",
     [](ServerSettings& s, const std::string& v, const std::string& source) {
       if (v.empty()) throw SettingsError(source + ": the database location is empty");
       s.database = v;
     }},
    {"--secret-file", secretFileVariable, "PATH",
     "file holding the shared secret of the game's build (or set VELLIMORSK_SERVER_SECRET)",
     [](ServerSettings&, const std::string&, const std::string&) {}},
    {"--tls-cert", "VELLIMORSK_SERVER_TLS_CERT", "PATH", "PEM certificate chain: serve HTTPS (needs --tls-key)",
     [](ServerSettings& s, const std::string& v, const std::string&) { s.tlsCertificate = v; }},
    {"--tls-key", "VELLIMORSK_SERVER_TLS_KEY", "PATH", "PEM private key of the certificate",
     [](ServerSettings& s, const std::string& v, const std::string&) { s.tlsKey = v; }},
    {"--log-level", "VELLIMORSK_SERVER_LOG_LEVEL", "LEVEL", "error, warning, info (default) or debug (one line per request)",
     [](ServerSettings& s, const std::string& v, const std::string& source) {
       const auto level = ParseLogLevel(v);
       if (!level) throw SettingsError(source + ": expected error, warning, info or debug, got \"" + v + "\"");
       s.logLevel = *level;
     }},
    {"--password-cost", "VELLIMORSK_SERVER_PASSWORD_COST", "COST",
     "Argon2id work: interactive (default), moderate, sensitive, or min (tests only)",
     [](ServerSettings& s, const std::string& v, const std::string& source) {
       const auto cost = ParsePasswordCost(v);
       if (!cost) throw SettingsError(source + ": expected min, interactive, moderate or sensitive, got \"" + v + "\"");
       s.passwordCost = *cost;
     }},
    {"--threads", "VELLIMORSK_SERVER_THREADS", "N",
     "threads computing answers (default twice the cores the server may use, 4 to 64); open connections hold none",
     [](ServerSettings& s, const std::string& v, const std::string& source) { s.threads = Number(v, source, 1, 1024); }},
    {"--request-deadline", "VELLIMORSK_SERVER_REQUEST_DEADLINE", "SECONDS",
     "time a client has to send a whole request, however slowly its bytes come (default 10)",
     [](ServerSettings& s, const std::string& v, const std::string& source) {
       s.requestDeadline = std::chrono::seconds(Number(v, source, 1, 300));
     }},
    {"--max-connections", "VELLIMORSK_SERVER_MAX_CONNECTIONS", "N",
     "open connections in total; one more is answered 503 and closed (default 10000)",
     [](ServerSettings& s, const std::string& v, const std::string& source) {
       s.maxConnections = Number(v, source, 1, 1000000);
     }},
    {"--max-connections-per-address", "VELLIMORSK_SERVER_MAX_CONNECTIONS_PER_ADDRESS", "N",
     "open connections from one client address (default 256)",
     [](ServerSettings& s, const std::string& v, const std::string& source) {
       s.maxConnectionsPerAddress = Number(v, source, 1, 1000000);
     }},
    {"--db-connections", "VELLIMORSK_SERVER_DB_CONNECTIONS", "N", "database connections of this process (default 8)",
     [](ServerSettings& s, const std::string& v, const std::string& source) {
       s.databaseConnections = Number(v, source, 1, 256);
     }},
    {"--password-hashes", "VELLIMORSK_SERVER_PASSWORD_HASHES", "N",
     "password hashes computed at once; each takes the cost's memory (default 4)",
     [](ServerSettings& s, const std::string& v, const std::string& source) {
       s.concurrentHashes = Number(v, source, 1, 1024);
     }},
    {"--nick-words", "VELLIMORSK_SERVER_NICK_WORDS", "PATH", "word list that nicks may not contain, one word a line",
     [](ServerSettings& s, const std::string& v, const std::string&) { s.nickWordsPath = v; }},
    {"--max-map-id", "VELLIMORSK_SERVER_MAX_MAP_ID", "N", "highest map id accepted (default 8192)",
     [](ServerSettings& s, const std::string& v, const std::string& source) {
       // The bound is the largest value maxMapId can hold, so a larger number is refused here
       // instead of being cut down.
       s.maxMapId = Number(v, source, 1, std::numeric_limits<std::int32_t>::max());
     }},
    {"--limit-per-email", "VELLIMORSK_SERVER_LIMIT_PER_EMAIL", "N",
     "sign-in, sign-up and reset attempts per e-mail per window (default 10)",
     [](ServerSettings& s, const std::string& v, const std::string& source) {
       s.limits.perEmail = Number(v, source, 1, 1000000);
     }},
    {"--limit-per-address", "VELLIMORSK_SERVER_LIMIT_PER_ADDRESS", "N",
     "the same attempts per client address per window (default 60)",
     [](ServerSettings& s, const std::string& v, const std::string& source) {
       s.limits.perAddress = Number(v, source, 1, 1000000);
     }},
    {"--limit-window", "VELLIMORSK_SERVER_LIMIT_WINDOW", "SECONDS", "length of the attempt window (default 900)",
     [](ServerSettings& s, const std::string& v, const std::string& source) {
       // The upper bound is 604800 seconds, which is seven days.
       s.limits.window = std::chrono::seconds(Number(v, source, 1, 86400 * 7));
     }},
};

// Matches the whole flag, dashes included, and knows no abbreviations. Returns nullptr for an
// unknown name, which Parse turns into an error.
const Option* FindOption(const std::string& name) {
  for (const Option& option : options)
    if (name == option.name) return &option;
  return nullptr;
}

// Reads the file byte for byte, so spaces or further line breaks inside it count as part of the
// secret. Problems that need not stop the server go into the warnings.
std::string ReadSecretFile(const std::string& path, std::vector<std::string>& warnings) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SettingsError("Cannot read the secret file " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  std::string secret = text.str();
  // One line ending, as editors leave it, is not part of the secret.
  if (!secret.empty() && secret.back() == '\n') secret.pop_back();
  // Runs after the line feed is gone, so a file holding "abc" with a Windows line ending also
  // yields "abc".
  if (!secret.empty() && secret.back() == '\r') secret.pop_back();
  // Checked after the line ending is removed, so a file with nothing but a line break counts as
  // empty too.
  if (secret.empty()) throw SettingsError("The secret file " + path + " is empty");
  struct stat info {};
  // Any permission bit for group or others triggers the warning: mode 0640 does, 0600 does not. If
  // stat fails the check is skipped, since the secret has already been read.
  if (stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    warnings.push_back("the secret file " + path + " can be read by other users; chmod 600 it");
  return secret;
}

}  // namespace

// The environment comes in as a function that returns null for an unset variable, so a caller can
// supply values without touching the real process environment.
ServerSettings ServerSettings::Parse(const std::vector<std::string>& arguments, const Environment& environment) {
  ServerSettings settings;
  std::string secretFile;
  // Remembers where the path came from: a file named on the command line overrides the secret
  // variable, while one named by its variable conflicts with it.
  bool secretFileOnCommandLine = false;

  for (const Option& option : options) {
    const char* value = environment(option.variable);
    if (value == nullptr) continue;
    // Only the path is noted here. Reading the file now would fail on a path that the command line
    // is about to replace.
    if (std::strcmp(option.variable, secretFileVariable) == 0) secretFile = value;
    option.apply(settings, value, option.variable);
  }

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    if (name == "--help" || name == "-h") {
      settings.helpRequested = true;
      // Returns before a secret is required, so help works on a machine with nothing set up. The
      // arguments that follow are not looked at.
      return settings;
    }
    std::string value;
    bool hasValue = false;
    // Only the first equals sign splits, so a value may contain more of them: "--nick-words=a=b"
    // gives the value "a=b".
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      hasValue = true;
    }
    // Stands after the split so that it catches "--secret" both with a separate value and with an
    // equals sign. The message does not repeat the value.
    if (name == "--secret")
      throw SettingsError("--secret would show the secret to every user of the machine; use --secret-file or "
                          "VELLIMORSK_SERVER_SECRET");
    const Option* option = FindOption(name);
    if (option == nullptr) throw SettingsError("Unknown option " + name + " (see --help)");
    if (!hasValue) {
      if (i + 1 >= arguments.size()) throw SettingsError(name + " needs a value: " + option->valueName);
      // Takes the next argument whatever it looks like, even one that begins with dashes, and
      // moves the index so that the loop does not read it as an option.
      value = arguments[++i];
    }
    if (std::strcmp(option->variable, secretFileVariable) == 0) {
      secretFile = value;
      secretFileOnCommandLine = true;
    }
    option->apply(settings, value, name);
  }

  const char* secret = environment(secretVariable);
  // Two variables give no hint which one is meant, so neither wins. An empty path counts as not
  // set.
  if (!secretFileOnCommandLine && !secretFile.empty() && secret != nullptr)
    throw SettingsError(std::string("Both ") + secretVariable + " and " + secretFileVariable +
                        " are set; keep one of them");
  // If the secret variable is set as well at this point, the path came from the command line, and
  // the file wins.
  if (!secretFile.empty()) {
    settings.secret = ReadSecretFile(secretFile, settings.warnings);
  } else if (secret != nullptr) {
    if (*secret == '\0') throw SettingsError(std::string(secretVariable) + " is empty");
    settings.secret = secret;
  } else {
    throw SettingsError(std::string("No shared secret: set ") + secretVariable +
                        " or pass --secret-file PATH (the secret of the game's build)");
  }

  // Either both are empty or both are set; one without the other cannot serve HTTPS.
  if (settings.tlsCertificate.empty() != settings.tlsKey.empty())
    throw SettingsError("--tls-cert and --tls-key must be given together");
  return settings;
}

std::string ServerSettings::HelpText() {
  std::string text =
      "Usage: vellimorsk-server [OPTION VALUE]...\n"
      "Serves the game's highscore and account pages under /Develop/ and GET /health.\n\n"
      "Options (each may also be set by the environment variable shown; the command line wins):\n";
  for (const Option& option : options) {
    std::string head = std::string("  ") + option.name + " " + option.valueName;
    // Pads short heads so that the help column lines up: "  --threads N" has 13 characters and
    // grows to 30. A longer head stays whole, and its help text just starts further right.
    if (head.size() < 30) head.resize(30, ' ');
    text += head + " " + option.help + "\n" + std::string(31, ' ') + "[" + option.variable + "]\n";
  }
  text += std::string("  ") + secretVariable +
          "       the shared secret itself, from the environment only\n"
          "  --help                       this text\n\n"
          "The server refuses to start without a shared secret; there is no built-in one.\n";
  return text;
}

}  // namespace vk::server
