/*
 * Checks how the online settings come together from a configuration file and environment
 * variables, and how bad values are turned into readable problems. An origin is first judged alone
 * through CheckOrigin. The fixture then writes a file into a temporary folder and loads it,
 * handing the loader a lookup over a map in place of the process environment. A load hands back
 * its fields along with a list of problems, and Usable() tells whether online play may be used at
 * all. The folder for the player's own configuration is worked out apart from this, from two path
 * strings.
 */
#include "game/online/online_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "tests/game/online/online_fixture.h"

namespace vk::game {
namespace {

TEST(OnlineSettings, OriginMustBeHttpsExceptOnLoopback) {
  const struct {
    const char* origin;
    const char* normalised;  // nullptr: refused
  } cases[] = {
      {"https://vellimorsk.example.org", "https://vellimorsk.example.org"},
      {"HTTPS://Vellimorsk.Example.ORG/", "https://vellimorsk.example.org"},
      {"https://example.org:8443", "https://example.org:8443"},
      {"https://203.0.113.9", "https://203.0.113.9"},
      {"https://[2001:db8::1]:443", "https://[2001:db8::1]:443"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"http://127.1.2.3", "http://127.1.2.3"},
      {"http://localhost:9000", "http://localhost:9000"},
      {"http://[::1]:9000", "http://[::1]:9000"},
      // Passwords travel in the form: plain HTTP anywhere else is refused.
      {"http://example.org", nullptr},
      {"http://128.0.0.1", nullptr},
      {"http://localhost.example.org", nullptr},
      {"ftp://example.org", nullptr},
      {"example.org", nullptr},
      {"https://", nullptr},
      {"https://example.org/Develop", nullptr},
      {"https://user@example.org", nullptr},
      {"https://example.org?x=1", nullptr},
      {"https://example.org:0", nullptr},
      {"https://example.org:70000", nullptr},
      {"https://example.org:", nullptr},
      {"https://exa mple.org", nullptr},
      {"https://-bad-.org", nullptr},
      {"https://[::1", nullptr},
  };
  for (const auto& c : cases) {
    std::string problem;
    auto origin = OnlineSettings::CheckOrigin(c.origin, problem);
    if (c.normalised == nullptr) {
      EXPECT_FALSE(origin.has_value()) << c.origin;
      // The message has to quote the origin as it was typed, so that the player can find it in the
      // settings.
      EXPECT_NE(problem.find(c.origin), std::string::npos) << problem;
    } else {
      // This must be an ASSERT, because the next line dereferences the optional.
      ASSERT_TRUE(origin.has_value()) << c.origin << ": " << problem;
      EXPECT_EQ(*origin, c.normalised);
    }
  }
}

class OnlineSettingsFile : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& text) {
    const auto path = folder.Path() / "online.conf";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(path) << text;
    return path;
  }
  OnlineSettings Load(const std::filesystem::path& path) {
    // The lookup gives nullptr for a variable that is not set. Otherwise it points into the map's
    // own string, which stays valid as long as that entry is not changed.
    return OnlineSettings::Load(path, [this](const char* name) -> const char* {
      auto it = environment.find(name);
      return it == environment.end() ? nullptr : it->second.c_str();
    });
  }
  testing::TempFolder folder;
  // Stands in for the process environment. It starts empty in each test, since the framework
  // builds a new fixture object per test.
  std::map<std::string, std::string> environment;
};

TEST_F(OnlineSettingsFile, ReadsTheFileAndLetsTheEnvironmentOverrideIt) {
  const auto path = Write(
      "# the game's server\n"
      "origin = https://vellimorsk.example.org\n"
      "secret = abcdefghijkl   # shared with the server\n"
      "\n"
      "timeout = 20\n");
  // The secret line also carries a trailing remark: the blanks and the part from the '#' on must
  // not become part of the value.
  OnlineSettings settings = Load(path);
  EXPECT_TRUE(settings.Usable());
  EXPECT_EQ(settings.origin, "https://vellimorsk.example.org");
  EXPECT_EQ(settings.secret, "abcdefghijkl");
  EXPECT_FLOAT_EQ(settings.connectionTimeout, 20.0f);

  // Two of the three values are overridden. The secret has no variable here, so the second load
  // must still take it from the file.
  environment[OnlineSettings::originVariable] = "http://127.0.0.1:9000";
  environment[OnlineSettings::timeoutVariable] = "0.25";
  settings = Load(path);
  EXPECT_TRUE(settings.Usable());
  EXPECT_EQ(settings.origin, "http://127.0.0.1:9000");
  EXPECT_EQ(settings.secret, "abcdefghijkl");
  EXPECT_FLOAT_EQ(settings.connectionTimeout, 0.25f);
}

TEST_F(OnlineSettingsFile, EveryProblemIsNamedAndTheSecretNeverShows) {
  const auto path = Write(
      "origin = http://example.org\n"
      "secret = s3cr3t-value\n"
      "timeout = soon\n"
      "colour = red\n"
      "just a line\n"
      "ca_file = /nonexistent/ca.pem\n");
  const OnlineSettings settings = Load(path);
  EXPECT_FALSE(settings.Usable());
  // Stops the test here on a wrong count, since the lines below index the list directly.
  ASSERT_EQ(settings.problems.size(), 5u);
  EXPECT_NE(settings.problems[0].find("line 3: the timeout must be"), std::string::npos) << settings.problems[0];
  EXPECT_NE(settings.problems[1].find("line 4: unknown setting \"colour\""), std::string::npos);
  EXPECT_NE(settings.problems[2].find("line 5: expected \"name = value\""), std::string::npos);
  EXPECT_NE(settings.problems[3].find("must use https://"), std::string::npos);
  EXPECT_NE(settings.problems[4].find("/nonexistent/ca.pem"), std::string::npos);
  for (const std::string& problem : settings.problems) EXPECT_EQ(problem.find("s3cr3t"), std::string::npos);
}

// A file that does not exist is no problem by itself. The two entries are for the missing origin
// and secret, and they name the variables that would supply them.
TEST_F(OnlineSettingsFile, NothingSetMeansOnlineIsOff) {
  const OnlineSettings settings = Load(folder.Path() / "missing.conf");
  EXPECT_FALSE(settings.Usable());
  ASSERT_EQ(settings.problems.size(), 2u);
  EXPECT_NE(settings.problems[0].find(OnlineSettings::originVariable), std::string::npos);
  EXPECT_NE(settings.problems[1].find(OnlineSettings::secretVariable), std::string::npos);
  EXPECT_FALSE(OnlineSettings().Usable());
}

// A relative first path is ignored just like a missing one, and the home folder's .config is used.
// With neither path there is no folder to name, so the result is empty.
TEST(OnlineSettings, ConfigFolderFollowsXdg) {
  EXPECT_EQ(OnlineSettings::ResolveUserConfigFolder("/x/config", "/home/p"), "/x/config/vellimorsk");
  EXPECT_EQ(OnlineSettings::ResolveUserConfigFolder("relative", "/home/p"), "/home/p/.config/vellimorsk");
  EXPECT_EQ(OnlineSettings::ResolveUserConfigFolder(nullptr, "/home/p"), "/home/p/.config/vellimorsk");
  EXPECT_TRUE(OnlineSettings::ResolveUserConfigFolder(nullptr, nullptr).empty());
}

}  // namespace
}  // namespace vk::game
