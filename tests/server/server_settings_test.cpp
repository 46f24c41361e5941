/*
 * Checks how command-line arguments and environment variables become a ServerSettings, and which
 * messages come back when they are refused. Parse puts a map in place of the process environment,
 * so the results do not depend on variables set on the machine. Tests of accepted input read the
 * returned fields, while ErrorOf turns a thrown SettingsError into text for the refusal tests to
 * compare. WriteFile supplies real files for the secret, where both the content and the permission
 * bits matter.
 */
#include "server/server_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

namespace vk::server {
namespace {

using Environment = std::map<std::string, std::string>;

// A map passed by the caller replaces the default one whole, so it must bring its own secret if
// the case needs one.
ServerSettings Parse(const std::vector<std::string>& arguments, const Environment& environment = {
                                                                     {"VELLIMORSK_SERVER_SECRET", "s3cret-twelve"}}) {
  return ServerSettings::Parse(arguments, [&](const char* name) -> const char* {
    const auto it = environment.find(name);
    // An unset variable gives nullptr and an empty one gives "", which the refusals tell apart:
    // "No shared secret" against "is empty". The pointer belongs to the map and is good only while
    // that map lives.
    return it == environment.end() ? nullptr : it->second.c_str();
  });
}

// Gives "accepted" when nothing is thrown, so bad input that gets through shows up as a text
// mismatch. An exception of another type is not caught here and fails the test.
std::string ErrorOf(const std::vector<std::string>& arguments, const Environment& environment) {
  try {
    Parse(arguments, environment);
  } catch (const SettingsError& error) {
    return error.what();
  }
  return "accepted";
}

std::string WriteFile(const std::string& name, const std::string& text, mode_t mode = 0600) {
  const std::string path = testing::TempDir() + name;
  // The temporary stream closes at the end of this statement, so the text is written out before
  // chmod. Binary mode keeps "\r\n" as it stands.
  std::ofstream(path, std::ios::binary) << text;
  // The mode of a new file depends on the umask, and a file left by an earlier run keeps its old
  // one, so it is set outright.
  chmod(path.c_str(), mode);
  return path;
}

TEST(ServerSettings, DefaultsNeedOnlyTheSecret) {
  const ServerSettings settings = Parse({});
  EXPECT_EQ(settings.listenHost, "127.0.0.1");
  EXPECT_EQ(settings.listenPort, 8080);
  EXPECT_EQ(settings.database, "sqlite:vellimorsk-server.sqlite");
  EXPECT_EQ(settings.secret, "s3cret-twelve");
  EXPECT_EQ(settings.passwordCost, PasswordCost::Interactive);
  EXPECT_EQ(settings.logLevel, LogLevel::Info);
  EXPECT_TRUE(settings.tlsCertificate.empty());
}

TEST(ServerSettings, CommandLineBeatsEnvironment) {
  const Environment environment = {{"VELLIMORSK_SERVER_SECRET", "x"},
                                   {"VELLIMORSK_SERVER_LISTEN", "0.0.0.0:9000"},
                                   {"VELLIMORSK_SERVER_LOG_LEVEL", "warning"},
                                   {"VELLIMORSK_SERVER_DATABASE", "postgresql://db/one"}};
  const ServerSettings fromEnvironment = Parse({}, environment);
  EXPECT_EQ(fromEnvironment.listenHost, "0.0.0.0");
  EXPECT_EQ(fromEnvironment.listenPort, 9000);
  EXPECT_EQ(fromEnvironment.logLevel, LogLevel::Warning);
  // Covers both spellings, "--listen VALUE" and "--log-level=VALUE". In "[::1]:8443" the brackets
  // keep the colons of the IPv6 address apart from the one before the port, and they are not part
  // of listenHost.
  const ServerSettings both =
      Parse({"--listen", "[::1]:8443", "--log-level=debug", "--database", "sqlite:/tmp/x.db"}, environment);
  EXPECT_EQ(both.listenHost, "::1");
  EXPECT_EQ(both.listenPort, 8443);
  EXPECT_EQ(both.logLevel, LogLevel::Debug);
  EXPECT_EQ(both.database, "sqlite:/tmp/x.db");
}

TEST(ServerSettings, ReadsEveryTuningOption) {
  // The numbers all differ, so two options stored in each other's fields would be noticed.
  const ServerSettings settings =
      Parse({"--password-cost", "min", "--threads", "8", "--db-connections", "3", "--password-hashes", "2",
             "--max-map-id", "200", "--limit-per-email", "4", "--limit-per-address", "9", "--limit-window", "30",
             "--nick-words", "/words.txt", "--tls-cert", "c.pem", "--tls-key", "k.pem"});
  EXPECT_EQ(settings.passwordCost, PasswordCost::Minimum);
  EXPECT_EQ(settings.threads, 8);
  EXPECT_EQ(settings.databaseConnections, 3);
  EXPECT_EQ(settings.concurrentHashes, 2);
  EXPECT_EQ(settings.maxMapId, 200);
  EXPECT_EQ(settings.limits.perEmail, 4);
  EXPECT_EQ(settings.limits.perAddress, 9);
  EXPECT_EQ(settings.limits.window, std::chrono::seconds(30));
  EXPECT_EQ(settings.nickWordsPath, "/words.txt");
  EXPECT_EQ(settings.tlsCertificate, "c.pem");
  EXPECT_EQ(settings.tlsKey, "k.pem");
}

TEST(ServerSettings, SecretFileDropsOneLineEndingAndWarnsWhenOthersCanRead) {
  const std::string privateFile = WriteFile("vk_secret_private", "from-a-file\r\n");
  // The default map also sets VELLIMORSK_SERVER_SECRET, so this expects the file named on the
  // command line to win over the variable. "\r\n" counts as one line ending and goes whole.
  const ServerSettings settings = Parse({"--secret-file", privateFile});
  EXPECT_EQ(settings.secret, "from-a-file");
  EXPECT_TRUE(settings.warnings.empty());
  const std::string openFile = WriteFile("vk_secret_open", "abc\n", 0644);
  // Mode 0644 lets group and others read the file, which gives one warning and no refusal. The map
  // leaves out VELLIMORSK_SERVER_SECRET because setting both variables is an error.
  EXPECT_EQ(Parse({}, {{"VELLIMORSK_SERVER_SECRET_FILE", openFile}}).warnings.size(), 1u);
}

TEST(ServerSettings, HelpListsEveryOptionAndItsVariable) {
  EXPECT_TRUE(Parse({"--help"}, {}).helpRequested);  // no secret needed to read the help
  const std::string help = ServerSettings::HelpText();
  for (const char* text : {"--listen", "--database", "--secret-file", "--tls-cert", "--tls-key", "--log-level",
                           "--password-cost", "VELLIMORSK_SERVER_SECRET", "VELLIMORSK_SERVER_LISTEN"})
    EXPECT_NE(help.find(text), std::string::npos) << text;
}

struct BadCase {
  std::vector<std::string> arguments;
  Environment environment;
  // Only the beginning of the message, so a case can stop before details such as the upper bound
  // for --threads.
  std::string messageStart;
};

class ServerSettingsRefuses : public testing::TestWithParam<BadCase> {};

TEST_P(ServerSettingsRefuses, WithAClearMessage) {
  const std::string message = ErrorOf(GetParam().arguments, GetParam().environment);
  // substr cuts the message to the expected length; a shorter message is compared whole and does
  // not throw.
  EXPECT_EQ(message.substr(0, GetParam().messageStart.size()), GetParam().messageStart) << message;
}

// For cases about other options, so that a missing secret cannot be the reason for the refusal.
const Environment withSecret = {{"VELLIMORSK_SERVER_SECRET", "x"}};

// A message names the source of the bad value: "0" from the command line is reported under
// --threads, "many" from the environment under VELLIMORSK_SERVER_THREADS. Port 99999 has the right
// HOST:PORT form but exceeds 65535, so it gets the range message, while a bare "8080" gets the
// form message.
INSTANTIATE_TEST_SUITE_P(
    Settings, ServerSettingsRefuses,
    testing::Values(
        BadCase{{}, {}, "No shared secret: set VELLIMORSK_SERVER_SECRET or pass --secret-file"},
        BadCase{{}, {{"VELLIMORSK_SERVER_SECRET", ""}}, "VELLIMORSK_SERVER_SECRET is empty"},
        BadCase{{}, {{"VELLIMORSK_SERVER_SECRET", "x"}, {"VELLIMORSK_SERVER_SECRET_FILE", "/f"}}, "Both "},
        BadCase{{"--secret", "x"}, {}, "--secret would show the secret"},
        BadCase{{"--secret-file", "/nonexistent/secret"}, {}, "Cannot read the secret file /nonexistent/secret"},
        BadCase{{"--listen", "8080"}, withSecret, "--listen: expected HOST:PORT"},
        BadCase{{"--listen", "localhost:99999"}, withSecret, "--listen port: expected a whole number from 0 to 65535"},
        BadCase{{"--listen"}, withSecret, "--listen needs a value"},
        BadCase{{"--log-level", "loud"}, withSecret, "--log-level: expected error, warning, info or debug"},
        BadCase{{"--password-cost", "none"}, withSecret, "--password-cost: expected min"},
        BadCase{{"--threads", "0"}, withSecret, "--threads: expected a whole number from 1"},
        BadCase{{}, {{"VELLIMORSK_SERVER_SECRET", "x"}, {"VELLIMORSK_SERVER_THREADS", "many"}},
                "VELLIMORSK_SERVER_THREADS: expected a whole number"},
        BadCase{{"--tls-cert", "c.pem"}, withSecret, "--tls-cert and --tls-key must be given together"},
        BadCase{{"--frobnicate"}, withSecret, "Unknown option --frobnicate"}));

TEST(ServerSettings, EmptySecretFileIsRefused) {
  // Dropping the one line ending leaves nothing, so this file counts as empty although it holds a
  // byte.
  const std::string path = WriteFile("vk_secret_empty", "\n");
  EXPECT_EQ(ErrorOf({"--secret-file", path}, {}), "The secret file " + path + " is empty");
}

}  // namespace
}  // namespace vk::server
