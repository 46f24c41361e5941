#pragma once
// Wires the online services once at start-up, from the platform's folders: the settings (online.conf
// and the environment), the nick word list from the packed folder, and the protected storage of the
// remembered sign-in. Every problem is logged and leaves that service off; none stops the game.

#include <filesystem>

namespace vk::game {

class OnlineSetup {
 public:
  // The word list inside the packed folder.
  static constexpr const char* nickWordsFile = "words/nick_words.txt";

  static void Wire();

  // The sealed-file fallback: the sealed entries in the user data folder, the key in the user config
  // folder, so neither folder alone opens them.
  static std::filesystem::path SealedCredentialsFile(const std::filesystem::path& userDataFolder);
  static std::filesystem::path CredentialKeyFile(const std::filesystem::path& userConfigFolder);
};

}  // namespace vk::game
