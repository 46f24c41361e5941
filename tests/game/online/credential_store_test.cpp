// Protected storage of the remembered sign-in: the sealed file pair, and the desktop's Secret Service
// (a private D-Bus session with gnome-keyring, where the machine has them).

#include "engine/platform/credential_store.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "tests/game/online/online_fixture.h"

namespace vk::engine {
namespace {

using game::testing::TempFolder;

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

class SealedFileTest : public ::testing::Test {
 protected:
  std::filesystem::path Sealed() const { return folder.Path() / "data" / "credentials.sealed"; }
  std::filesystem::path Key() const { return folder.Path() / "config" / "credentials.key"; }
  SealedFileCredentialStore Store() const { return SealedFileCredentialStore(Sealed(), Key()); }

  void ExpectErrorMentioning(const std::string& part) {
    SealedFileCredentialStore store = Store();
    try {
      store.Get("plinxaccount");
      FAIL() << "no error";
    } catch (const CredentialStoreError& error) {
      EXPECT_NE(std::string(error.what()).find(part), std::string::npos) << error.what();
    }
  }

  TempFolder folder;
};

TEST_F(SealedFileTest, KeepsSecretsSealedInPrivateFiles) {
  SealedFileCredentialStore store = Store();
  EXPECT_EQ(store.Get("plinxaccount"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(Key()));  // nothing is made before the first write

  store.Set("plinxaccount", "player@example.org\rhunter2");
  store.Set("other", "x");
  EXPECT_EQ(ModeOf(Sealed()), 0600u);
  EXPECT_EQ(ModeOf(Key()), 0600u);
  const std::string sealed = ReadAll(Sealed());
  EXPECT_EQ(sealed.rfind(std::string(SealedFileCredentialStore::magic), 0), 0u);
  EXPECT_EQ(sealed.find("hunter2"), std::string::npos);
  EXPECT_EQ(sealed.find("player@example.org"), std::string::npos);

  // A later run reads what an earlier one stored.
  SealedFileCredentialStore again = Store();
  EXPECT_EQ(again.Get("plinxaccount"), "player@example.org\rhunter2");
  again.Set("plinxaccount", "new@example.org\rpw");
  EXPECT_EQ(Store().Get("plinxaccount"), "new@example.org\rpw");
  again.Remove("plinxaccount");
  again.Remove("never-stored");
  EXPECT_EQ(Store().Get("plinxaccount"), std::nullopt);
  EXPECT_EQ(Store().Get("other"), "x");
  again.Remove("other");
  EXPECT_FALSE(std::filesystem::exists(Sealed()));
}

TEST_F(SealedFileTest, DamagedOrForeignFilesGiveClearErrors) {
  Store().Set("plinxaccount", "a@b.c\rpw");
  const std::string good = ReadAll(Sealed());
  const std::string key = ReadAll(Key());

  std::string flipped = good;
  flipped[flipped.size() - 3] ^= 0x20;
  std::ofstream(Sealed(), std::ios::binary | std::ios::trunc) << flipped;
  ExpectErrorMentioning("is damaged or was sealed with another key");

  std::ofstream(Sealed(), std::ios::binary | std::ios::trunc) << "plain text, not ours";
  ExpectErrorMentioning("is not a sealed credential file");

  std::ofstream(Sealed(), std::ios::binary | std::ios::trunc) << good;
  std::filesystem::remove(Key());
  ExpectErrorMentioning("credentials.key is missing");

  std::ofstream(Key(), std::ios::binary | std::ios::trunc) << "short";
  ::chmod(Key().c_str(), 0600);
  ExpectErrorMentioning("is damaged");

  // Another store's key cannot open it.
  SealedFileCredentialStore(folder.Path() / "other.sealed", folder.Path() / "other.key").Set("k", "v");
  std::filesystem::copy_file(folder.Path() / "other.key", Key(), std::filesystem::copy_options::overwrite_existing);
  ExpectErrorMentioning("sealed with another key");

  std::filesystem::copy_file(folder.Path() / "other.key", Key(), std::filesystem::copy_options::overwrite_existing);
  std::ofstream(Key(), std::ios::binary | std::ios::trunc) << key;
  EXPECT_EQ(Store().Get("plinxaccount"), "a@b.c\rpw");
}

TEST_F(SealedFileTest, WritingOverAnUnreadableFileKeepsTheOldOneAside) {
  Store().Set("plinxaccount", "a@b.c\rpw");
  std::ofstream(Sealed(), std::ios::binary | std::ios::trunc) << "VKSEALED1\ngarbage garbage garbage garbage garbage";
  const std::string damaged = ReadAll(Sealed());

  SealedFileCredentialStore store = Store();
  store.Set("plinxaccount", "new@b.c\rpw2");
  std::filesystem::path aside = Sealed();
  aside += ".damaged";
  EXPECT_EQ(ReadAll(aside), damaged);
  EXPECT_EQ(Store().Get("plinxaccount"), "new@b.c\rpw2");
}

TEST_F(SealedFileTest, FilesOthersCouldReadAreMadePrivate) {
  Store().Set("plinxaccount", "a@b.c\rpw");
  ::chmod(Sealed().c_str(), 0644);
  ::chmod(Key().c_str(), 0644);
  EXPECT_EQ(Store().Get("plinxaccount"), "a@b.c\rpw");
  EXPECT_EQ(ModeOf(Sealed()), 0600u);
  EXPECT_EQ(ModeOf(Key()), 0600u);
}

TEST_F(SealedFileTest, WithoutASessionBusTheSealedFileIsUsed) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string saved = bus != nullptr ? bus : "";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedRuntime = runtime != nullptr ? runtime : "";
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
  std::string why;
  EXPECT_EQ(SecretServiceCredentialStore::TryOpen("vellimorsk-test", why), nullptr);
  EXPECT_NE(why.find("no D-Bus session bus"), std::string::npos) << why;
  auto store = CredentialStore::Open("vellimorsk-test", Sealed(), Key());
  EXPECT_EQ(store->Describe(), "sealed file " + Sealed().string());
  if (bus != nullptr) ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  if (runtime != nullptr) ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
  else ::unsetenv("XDG_RUNTIME_DIR");
}

// ---- Secret Service --------------------------------------------------------------------------------

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string list = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= list.size()) {
    size_t colon = list.find(':', start);
    if (colon == std::string::npos) colon = list.size();
    if (::access((list.substr(start, colon - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = colon + 1;
  }
  return false;
}

// A session bus of its own with an unlocked keyring, both stopped (by their ids) at the end.
class PrivateKeyring {
 public:
  explicit PrivateKeyring(const std::filesystem::path& home) {
    // A bus that starts no services by itself: only the keyring started below may own the name, so no
    // stray daemon is activated by an early lookup.
    const std::filesystem::path config = home / "session.conf";
    std::ofstream(config) << "<busconfig><type>session</type><listen>unix:tmpdir=" << home.string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                             "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    int out[2];
    if (::pipe(out) != 0) return;
    busPid = ::fork();
    if (busPid == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      const std::string option = "--config-file=" + config.string();
      ::execlp("dbus-daemon", "dbus-daemon", option.c_str(), "--nofork", "--print-address=1", nullptr);
      ::_exit(127);
    }
    ::close(out[1]);
    char buffer[512];
    ssize_t got = ::read(out[0], buffer, sizeof buffer - 1);
    ::close(out[0]);
    if (got <= 0) return;
    address.assign(buffer, static_cast<size_t>(got));
    address.erase(address.find_last_not_of("\n") + 1);

    int password[2];
    if (::pipe(password) != 0) return;
    keyringPid = ::fork();
    if (keyringPid == 0) {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
      ::setenv("HOME", home.c_str(), 1);
      ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
      // --unlock reads the password of the login keyring it makes from standard input.
      ::dup2(password[0], 0);
      ::close(password[1]);
      int log = ::open((home / "keyring.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(log, 1);
      ::dup2(log, 2);
      ::execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets",
               nullptr);
      ::_exit(127);
    }
    ::close(password[0]);
    const char secret[] = "vellimorsk-test";
    // A short write leaves the keyring locked, and the test then says so.
    [[maybe_unused]] ssize_t wrote = ::write(password[1], secret, sizeof secret - 1);
    ::close(password[1]);
  }
  ~PrivateKeyring() {
    // Losing the bus must not end this process (libsecret shares GLib's session connection).
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
      g_dbus_connection_set_exit_on_close(bus, FALSE);
      g_object_unref(bus);
    }
    for (pid_t pid : {keyringPid, busPid}) {
      if (pid <= 0) continue;
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
  const std::string& Address() const { return address; }

 private:
  pid_t busPid = -1;
  pid_t keyringPid = -1;
  std::string address;
};

TEST(SecretServiceStore, KeepsSecretsInTheDesktopKeyring) {
  if (!OnPath("dbus-daemon") || !OnPath("gnome-keyring-daemon"))
    GTEST_SKIP() << "dbus-daemon and gnome-keyring-daemon are needed for a private Secret Service";
  TempFolder home;
  PrivateKeyring keyring(home.Path());
  ASSERT_FALSE(keyring.Address().empty());
  ::setenv("DBUS_SESSION_BUS_ADDRESS", keyring.Address().c_str(), 1);

  std::unique_ptr<SecretServiceCredentialStore> store;
  std::string why;
  // The keyring needs a moment to claim its name on the bus.
  for (int attempt = 0; attempt < 100 && store == nullptr; ++attempt) {
    store = SecretServiceCredentialStore::TryOpen("vellimorsk-test", why);
    if (store == nullptr) ::usleep(50000);
  }
  ASSERT_NE(store, nullptr) << why;
  EXPECT_EQ(store->Get("plinxaccount"), std::nullopt);
  // The login keyring appears once the daemon has read its password.
  bool stored = false;
  for (int attempt = 0; attempt < 100 && !stored; ++attempt) {
    try {
      store->Set("plinxaccount", "player@example.org\rhunter2");
      stored = true;
    } catch (const CredentialStoreError& error) {
      why = error.what();
      ::usleep(50000);
    }
  }
  ASSERT_TRUE(stored) << why << "\nkeyring log:\n" << ReadAll(home.Path() / "keyring.log");
  EXPECT_EQ(store->Get("plinxaccount"), "player@example.org\rhunter2");
  store->Set("plinxaccount", "player@example.org\rnew");
  EXPECT_EQ(store->Get("plinxaccount"), "player@example.org\rnew");
  // Another application's entry under the same key is its own.
  std::string unused;
  auto other = SecretServiceCredentialStore::TryOpen("someone-else", unused);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Get("plinxaccount"), std::nullopt);
  store->Remove("plinxaccount");
  EXPECT_EQ(store->Get("plinxaccount"), std::nullopt);

  auto chosen = CredentialStore::Open("vellimorsk-test", home.Path() / "s", home.Path() / "k");
  EXPECT_EQ(chosen->Describe(), "Secret Service");
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
}  // namespace vk::engine
