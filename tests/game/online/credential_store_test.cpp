// Protected storage of the remembered sign-in: the sealed file pair, and the desktop's Secret Service
// (a private D-Bus session with gnome-keyring, where the machine has them).

#include "engine/platform/credential_store.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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

// The environment of this process with some variables replaced or removed (an empty value removes).
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> out;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool changed = false;
    for (const auto& change : changes) changed = changed || change.first == name;
    if (!changed) out.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (!value.empty()) out.push_back(name + "=" + value);
  return out;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

// Starts `argv` with its standard input and output on the given descriptors (-1 keeps ours). The child
// goes when this process goes, so a test killed halfway leaves no daemon behind. Everything the child
// needs is prepared before the fork: between fork and exec only async-signal-safe calls are made.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> environment, int in, int out, int err) {
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> env = Pointers(environment);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) ::_exit(127);
  if (in >= 0) ::dup2(in, 0);
  if (out >= 0) ::dup2(out, 1);
  if (err >= 0) ::dup2(err, 2);
  ::execvpe(args[0], args.data(), env.data());
  ::_exit(127);
}

std::string TakeError(GError* error) {
  std::string message = error != nullptr ? error->message : "unknown error";
  if (error != nullptr) g_error_free(error);
  return message;
}

// A session bus of its own with an unlocked keyring, both stopped (by their ids) at the end.
class PrivateKeyring {
 public:
  static constexpr const char* serviceName = "org.freedesktop.secrets";

  explicit PrivateKeyring(const std::filesystem::path& home) : logFile(home / "keyring.log") {
    // A bus that starts no services by itself. A bus with the desktop's service folders would start a
    // second keyring (one without the login collection) the moment an early lookup asks for the
    // Secret Service name, and that one would then hold the name instead of ours.
    const std::filesystem::path config = home / "session.conf";
    std::ofstream(config) << "<busconfig><type>session</type><listen>unix:tmpdir=" << home.string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                             "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    busPid = Spawn({"dbus-daemon", "--config-file=" + config.string(), "--nofork", "--print-address=1"},
                   EnvironmentWith({}), -1, out[1], -1);
    ::close(out[1]);
    char buffer[512];
    size_t got = 0;
    while (got < sizeof buffer && std::string_view(buffer, got).find('\n') == std::string_view::npos) {
      const ssize_t part = ::read(out[0], buffer + got, sizeof buffer - got);
      if (part < 0 && errno == EINTR) continue;
      if (part <= 0) break;
      got += static_cast<size_t>(part);
    }
    ::close(out[0]);
    const std::string_view printed(buffer, got);
    if (busPid <= 0 || printed.find('\n') == std::string_view::npos) return;
    address = printed.substr(0, printed.find('\n'));

    int password[2];
    if (::pipe2(password, O_CLOEXEC) != 0) return;
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Everything the keyring keeps or looks for stays in `home`; its control socket too.
    keyringPid = Spawn({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
                       EnvironmentWith({{"DBUS_SESSION_BUS_ADDRESS", address},
                                        {"DBUS_STARTER_ADDRESS", ""},
                                        {"GNOME_KEYRING_CONTROL", ""},
                                        {"HOME", home.string()},
                                        {"XDG_CACHE_HOME", (home / "cache").string()},
                                        {"XDG_CONFIG_HOME", (home / "config").string()},
                                        {"XDG_DATA_HOME", (home / "data").string()},
                                        {"XDG_RUNTIME_DIR", home.string()}}),
                       password[0], log, log);
    ::close(password[0]);
    if (log >= 0) ::close(log);
    // --unlock reads the password of the login keyring it makes from standard input, up to its end.
    const char secret[] = "vellimorsk-test";
    // Unchecked: the password only unlocks the keyring made here, and a short one does so as well.
    [[maybe_unused]] ssize_t wrote = ::write(password[1], secret, sizeof secret - 1);
    ::close(password[1]);
  }

  ~PrivateKeyring() {
    for (pid_t pid : {keyringPid, busPid}) {
      if (pid <= 0) continue;
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }

  PrivateKeyring(const PrivateKeyring&) = delete;
  PrivateKeyring& operator=(const PrivateKeyring&) = delete;

  const std::string& Address() const { return address; }
  std::string Log() const { return ReadAll(logFile); }

  // Waits until the keyring started here, and no other process, owns the Secret Service name on the
  // bus this process's session connection reaches (the one libsecret uses), and its login collection
  // is unlocked. Returns "" when it is so, otherwise what is wrong.
  std::string WaitUntilServing() {
    if (keyringPid <= 0) return "gnome-keyring-daemon is not running";
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) return "no connection to the private bus: " + TakeError(error);
    // Losing the bus must not end this process.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    std::string state;
    std::optional<std::string> verdict;
    for (int attempt = 0; attempt < 500 && !verdict; ++attempt) {  // about 10 s
      verdict = LookOnce(bus, state);
      if (!verdict) ::usleep(20000);
    }
    g_object_unref(bus);
    return verdict ? *verdict : "the keyring is not serving after 10 s: " + state;
  }

 private:
  static GVariant* Call(GDBusConnection* bus, const char* destination, const char* path, const char* interface,
                        const char* method, GVariant* arguments, const char* reply, GError** error) {
    return g_dbus_connection_call_sync(bus, destination, path, interface, method, arguments, G_VARIANT_TYPE(reply),
                                       G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, error);
  }

  // One look: "" when ready, a reason to give up, or nothing (and `state` says why) to look again.
  std::optional<std::string> LookOnce(GDBusConnection* bus, std::string& state) {
    int status = 0;
    if (::waitpid(keyringPid, &status, WNOHANG) == keyringPid) {
      keyringPid = -1;  // reaped: its id may be reused, so it is not signalled later
      return "gnome-keyring-daemon ended early (wait status " + std::to_string(status) + ")";
    }
    GError* error = nullptr;
    GVariant* owner = Call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "GetNameOwner", g_variant_new("(s)", serviceName), "(s)", &error);
    if (owner == nullptr) {
      state = TakeError(error);
      return std::nullopt;
    }
    const gchar* unique = nullptr;
    g_variant_get(owner, "(&s)", &unique);
    GVariant* process = Call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                             "GetConnectionUnixProcessID", g_variant_new("(s)", unique), "(u)", &error);
    g_variant_unref(owner);
    if (process == nullptr) {  // the owner left between the two questions
      state = TakeError(error);
      return std::nullopt;
    }
    guint32 pid = 0;
    g_variant_get(process, "(u)", &pid);
    g_variant_unref(process);
    if (static_cast<pid_t>(pid) != keyringPid)
      return std::string(serviceName) + " belongs to process " + std::to_string(pid) +
             ", not to the keyring started here (" + std::to_string(keyringPid) + ")";
    GVariant* locked = Call(bus, serviceName, "/org/freedesktop/secrets/collection/login",
                            "org.freedesktop.DBus.Properties", "Get",
                            g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"), "(v)", &error);
    if (locked == nullptr) {
      state = "no login collection yet: " + TakeError(error);
      return std::nullopt;
    }
    GVariant* value = nullptr;
    g_variant_get(locked, "(v)", &value);
    const bool isLocked = !g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) || g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(locked);
    if (!isLocked) return std::string();
    state = "the login collection is locked";
    return std::nullopt;
  }

  std::filesystem::path logFile;
  pid_t busPid = -1;
  pid_t keyringPid = -1;
  std::string address;
};

// GLib keeps the session connection it made first for as long as the process lives (libsecret's
// service proxy holds on to it, even once its bus is gone), so every test in this process shares one
// private bus and keyring: started on first use, stopped when the process ends.
PrivateKeyring& SharedKeyring() {
  static TempFolder home;
  static PrivateKeyring keyring(home.Path());
  return keyring;
}

// Points DBUS_SESSION_BUS_ADDRESS at `address` until it goes.
class SessionBusAddress {
 public:
  explicit SessionBusAddress(const std::string& address) {
    const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    had = previous != nullptr;
    if (had) saved = previous;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  ~SessionBusAddress() {
    if (had) ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  SessionBusAddress(const SessionBusAddress&) = delete;
  SessionBusAddress& operator=(const SessionBusAddress&) = delete;

 private:
  bool had = false;
  std::string saved;
};

TEST(SecretServiceStore, KeepsSecretsInTheDesktopKeyring) {
  if (!OnPath("dbus-daemon") || !OnPath("gnome-keyring-daemon"))
    GTEST_SKIP() << "dbus-daemon and gnome-keyring-daemon are needed for a private Secret Service";
  PrivateKeyring& keyring = SharedKeyring();
  ASSERT_FALSE(keyring.Address().empty()) << "the private dbus-daemon gave no address";
  SessionBusAddress onPrivateBus(keyring.Address());
  const std::string notServing = keyring.WaitUntilServing();
  ASSERT_EQ(notServing, "") << "keyring log:\n" << keyring.Log();

  std::string why;
  std::unique_ptr<SecretServiceCredentialStore> store = SecretServiceCredentialStore::TryOpen("vellimorsk-test", why);
  ASSERT_NE(store, nullptr) << why;
  EXPECT_EQ(store->Get("plinxaccount"), std::nullopt);
  ASSERT_NO_THROW(store->Set("plinxaccount", "player@example.org\rhunter2")) << "keyring log:\n" << keyring.Log();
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

  TempFolder files;
  auto chosen = CredentialStore::Open("vellimorsk-test", files.Path() / "s", files.Path() / "k");
  EXPECT_EQ(chosen->Describe(), "Secret Service");
}

}  // namespace
}  // namespace vk::engine
