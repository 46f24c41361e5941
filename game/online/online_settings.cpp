/*
 * Builds the online settings from the config file and then the environment, or from values given
 * directly, and checks them. Load passes each named value through Apply, which stores it or
 * returns a problem text. The origin is held back as raw text, so that only the value that wins is
 * checked. Load and Make both end in Finish, which validates the origin and reports what is
 * missing. Bad values are collected in problems, and one entry there is enough to make Usable()
 * false.
 */
#include "game/online/online_settings.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vk::game {

namespace {

// The messages in Apply and Make spell this limit out as 600, so change them together with it.
constexpr float maxTimeout = 600.0f;

// '\r' counts as blank because Load opens the file in binary mode, where the lines of a CRLF file
// keep it. A text of blanks only becomes "".
std::string Trim(std::string_view text) {
  size_t start = 0;
  size_t end = text.size();
  while (start < end && (text[start] == ' ' || text[start] == '\t' || text[start] == '\r')) ++start;
  while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
  return std::string(text.substr(start, end - start));
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Refuses "" and signs, so that callers may hand an accepted text to std::stoi, which throws on a
// text without digits.
bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// firstOctet is written as soon as the first part passes, even if a later part is refused, so it
// means something only when the result is true.
bool IsIpv4(std::string_view host, int& firstOctet) {
  int parts = 0;
  size_t start = 0;
  // The <= lets a trailing dot count: in "1.2.3." start reaches 6, the size, and the empty last
  // part is refused. Without another dot, start becomes size + 1 and the loop ends.
  while (start <= host.size()) {
    size_t dot = host.find('.', start);
    if (dot == std::string_view::npos) dot = host.size();
    std::string_view part = host.substr(start, dot - start);
    if (!IsDigits(part) || part.size() > 3) return false;
    int value = std::stoi(std::string(part));
    if (value > 255) return false;
    if (parts == 0) firstOctet = value;
    ++parts;
    start = dot + 1;
  }
  return parts == 4;
}

// Upper-case letters are refused, so the host must have gone through Lower first.
bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  size_t labelStart = 0;
  for (size_t i = 0; i <= host.size(); ++i) {
    // The end of the text closes the last label like a dot does, and is tested first so that
    // host[i] is not read there.
    if (i == host.size() || host[i] == '.') {
      size_t length = i - labelStart;
      // The zero length must be tested first: it refuses "a..b" and guarantees that host[i - 1]
      // belongs to this label.
      if (length == 0 || length > 63 || host[labelStart] == '-' || host[i - 1] == '-') return false;
      labelStart = i + 1;
      continue;
    }
    char c = host[i];
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

bool IsIpv6Literal(std::string_view host) {
  // "[...]" holding hexadecimal digits and colons (and dots of an embedded IPv4 tail).
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
  for (char c : host.substr(1, host.size() - 2))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ':' || c == '.')) return false;
  return host.find(':') != std::string_view::npos;
}

std::optional<float> ParseTimeout(std::string_view text) {
  float value = 0.0f;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // stop != end refuses trailing text such as "12s". The comparison is written as !(value > 0)
  // because NaN compares false with everything and would pass value <= 0.
  if (error != std::errc() || stop != end || !(value > 0.0f) || value > maxTimeout) return std::nullopt;
  return value;
}

// Applies one named value; returns a problem text or "".
std::string Apply(OnlineSettings& settings, std::string_view name, const std::string& value, bool& originGiven,
                  std::string& rawOrigin) {
  // Only kept here. A later origin replaces it, so a malformed one in the file does no harm when
  // the environment gives a good one.
  if (name == "origin") {
    originGiven = true;
    rawOrigin = value;
    return "";
  }
  if (name == "secret") {
    settings.secret = value;
    return "";
  }
  if (name == "timeout") {
    if (auto seconds = ParseTimeout(value)) {
      settings.connectionTimeout = *seconds;
      return "";
    }
    return "the timeout must be a number of seconds above 0 and at most 600, not \"" + value + "\"";
  }
  if (name == "ca_file") {
    settings.caFile = value;
    return "";
  }
  return "unknown setting \"" + std::string(name) + "\" (known: origin, secret, timeout, ca_file)";
}

void Finish(OnlineSettings& settings, bool originGiven, const std::string& rawOrigin, const std::string& whereOrigin,
            const std::string& whereSecret) {
  // Must come before the checks below, which add problems of their own. An earlier problem, such
  // as an unknown name in the file, shows that somebody tried to set things up and keeps this
  // false.
  settings.notSetUp = (!originGiven || rawOrigin.empty()) && settings.secret.empty() && settings.problems.empty();
  if (!originGiven || rawOrigin.empty()) {
    settings.problems.push_back("no server origin is set (" + whereOrigin + ")");
  } else {
    std::string problem;
    if (auto origin = OnlineSettings::CheckOrigin(rawOrigin, problem))
      settings.origin = *origin;
    else
      settings.problems.push_back(problem);
  }
  if (settings.secret.empty()) settings.problems.push_back("no shared server secret is set (" + whereSecret + ")");
  if (!settings.caFile.empty()) {
    // With the error code the check does not throw; a path that cannot be examined is reported
    // like a missing file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(settings.caFile, error))
      settings.problems.push_back("the CA file " + settings.caFile + " does not exist");
  }
}

}  // namespace

bool OnlineSettings::IsLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "[::1]") return true;
  int first = 0;
  return IsIpv4(host, first) && first == 127;
}

std::optional<std::string> OnlineSettings::CheckOrigin(std::string_view text, std::string& problem) {
  std::string shown(1, '"');
  shown.append(text);
  shown += '"';
  const size_t schemeEnd = text.find("://");
  if (schemeEnd == std::string_view::npos) {
    problem = "the server origin " + shown + " is not an address like https://host[:port]";
    return std::nullopt;
  }
  const std::string scheme = Lower(text.substr(0, schemeEnd));
  std::string_view rest = text.substr(schemeEnd + 3);
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  if (rest.find_first_of("/?#@ ") != std::string_view::npos || rest.empty()) {
    problem = "the server origin " + shown + " must hold only a scheme, a host and a port";
    return std::nullopt;
  }
  std::string host;
  std::string_view port;
  if (rest.front() == '[') {
    const size_t close = rest.find(']');
    if (close == std::string_view::npos) {
      problem = "the server origin " + shown + " has an IPv6 host without its ']'";
      return std::nullopt;
    }
    // The brackets stay part of the host because IsIpv6Literal and IsLoopbackHost look for them.
    // Cutting at ']' also keeps the colons of the address from being taken for the start of a
    // port.
    host = Lower(rest.substr(0, close + 1));
    std::string_view after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') {
        problem = "the server origin " + shown + " has text after its host";
        return std::nullopt;
      }
      port = after.substr(1);
      if (port.empty()) port = "x";  // "host:" with no number is refused below
    }
  } else {
    // The first colon splits, so "host:1:2" gets the port "1:2", which is refused as not all
    // digits. An IPv6 address without brackets, "::1", leaves an empty host.
    const size_t colon = rest.find(':');
    host = Lower(rest.substr(0, colon));
    if (colon != std::string_view::npos) {
      port = rest.substr(colon + 1);
      if (port.empty()) port = "x";
    }
  }
  int first = 0;
  if (!IsHostName(host) && !IsIpv4(host, first) && !IsIpv6Literal(host)) {
    problem = "the server origin " + shown + " does not name a valid host";
    return std::nullopt;
  }
  // The tests before std::stoi matter: digits only, at most five of them, so the number is at most
  // 99999 and fits an int. An empty port means that none was given.
  if (!port.empty() && (!IsDigits(port) || port.size() > 5 || std::stoi(std::string(port)) < 1 ||
                        std::stoi(std::string(port)) > 65535)) {
    problem = "the server origin " + shown + " has an invalid port";
    return std::nullopt;
  }
  if (scheme == "http") {
    // Sign-in sends the password: plain HTTP is only for a server on this machine.
    if (!IsLoopbackHost(host)) {
      problem = "the server origin " + shown + " must use https:// (http:// is allowed on loopback only)";
      return std::nullopt;
    }
  } else if (scheme != "https") {
    problem = "the server origin " + shown + " must use https://";
    return std::nullopt;
  }
  std::string origin = scheme + "://" + host;
  if (!port.empty()) {
    origin += ':';
    origin.append(port);
  }
  return origin;
}

// The file is read before the environment, and Apply overwrites, so a variable wins over the file.
OnlineSettings OnlineSettings::Load(const std::filesystem::path& configFile, const Environment& environment) {
  OnlineSettings settings;
  bool originGiven = false;
  std::string rawOrigin;
  const std::string file = configFile.string();

  std::ifstream in(configFile, std::ios::binary);
  if (in) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      const size_t hash = line.find('#');
      // Without a '#', hash is npos and the whole line is kept. In the file a '#' ends the value
      // wherever it stands; values from the environment are not cut.
      const std::string content = Trim(std::string_view(line).substr(0, hash));
      if (content.empty()) continue;
      // The first '=' splits, so a value may hold more of them: "secret = a=b" gives "a=b".
      const size_t equals = content.find('=');
      const std::string where = file + " line " + std::to_string(number) + ": ";
      if (equals == std::string::npos) {
        settings.problems.push_back(where + "expected \"name = value\"");
        continue;
      }
      const std::string name = Trim(std::string_view(content).substr(0, equals));
      const std::string value = Trim(std::string_view(content).substr(equals + 1));
      std::string problem = Apply(settings, name, value, originGiven, rawOrigin);
      if (!problem.empty()) settings.problems.push_back(where + problem);
    }
    if (in.bad()) settings.problems.push_back("cannot read " + file);
  } else {
    std::error_code error;
    // A missing file is no problem, but one that exists and could not be opened is.
    if (std::filesystem::exists(configFile, error)) settings.problems.push_back("cannot read " + file);
  }

  const std::pair<const char*, const char*> variables[] = {
      {originVariable, "origin"}, {secretVariable, "secret"}, {timeoutVariable, "timeout"}, {caFileVariable, "ca_file"}};
  for (const auto& [variable, name] : variables) {
    const char* value = environment(variable);
    // Only an unset variable is skipped. One set to "" is applied, so an empty origin or secret
    // variable clears what the file gave.
    if (value == nullptr) continue;
    std::string problem = Apply(settings, name, value, originGiven, rawOrigin);
    if (!problem.empty()) settings.problems.push_back(std::string(variable) + ": " + problem);
  }

  Finish(settings, originGiven, rawOrigin, "\"origin\" in " + file + " or " + originVariable,
         "\"secret\" in " + file + " or " + secretVariable);
  return settings;
}

OnlineSettings OnlineSettings::Load() {
  std::filesystem::path file = DefaultConfigFile();
  return Load(file, [](const char* name) { return std::getenv(name); });
}

OnlineSettings OnlineSettings::Make(std::string_view origin, std::string_view secret, float timeout,
                                    std::string_view caFile) {
  OnlineSettings settings;
  settings.secret = std::string(secret);
  settings.caFile = std::string(caFile);
  // The negated comparison refuses NaN too. After a refusal connectionTimeout keeps its default.
  if (!(timeout > 0.0f) || timeout > maxTimeout)
    settings.problems.push_back("the timeout must be a number of seconds above 0 and at most 600");
  else
    settings.connectionTimeout = timeout;
  Finish(settings, true, std::string(origin), "origin", "secret");
  return settings;
}

// Works only on its arguments, not on the process environment. An empty path means that neither
// gave a folder.
std::filesystem::path OnlineSettings::ResolveUserConfigFolder(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome != nullptr && *xdgConfigHome != '\0' && std::filesystem::path(xdgConfigHome).is_absolute())
    return std::filesystem::path(xdgConfigHome) / "vellimorsk";
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".config" / "vellimorsk";
  return {};
}

std::filesystem::path OnlineSettings::UserConfigFolder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    // Without HOME the user database supplies the home folder. The pointer belongs to getpwuid's
    // static storage, so it is used at once and not kept.
    if (const passwd* entry = getpwuid(getuid())) home = entry->pw_dir;
  }
  return ResolveUserConfigFolder(std::getenv("XDG_CONFIG_HOME"), home);
}

std::filesystem::path OnlineSettings::DefaultConfigFile() {
  // The variable names the file itself, so no folder is looked up and "online.conf" is not added.
  if (const char* file = std::getenv(configVariable); file != nullptr && *file != '\0') return file;
  std::filesystem::path folder = UserConfigFolder();
  return folder.empty() ? std::filesystem::path() : folder / "online.conf";
}

}  // namespace vk::game
