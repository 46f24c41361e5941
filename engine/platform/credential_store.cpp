/*
 * Keeps named secrets either in the desktop's Secret Service or, when a trial lookup there fails,
 * in one encrypted file whose key lies in a second file. The file store caches nothing between
 * calls: a read decrypts the whole entry list, and a change loads it, edits it in memory and seals
 * it again under a new nonce, or deletes the file once the list is empty. Both files pass through
 * the same helpers, which check owner and mode on reading and replace the target by rename on
 * writing. Failures are thrown as CredentialStoreError, but Set on the file store answers an
 * unreadable file by putting it aside and starting a new list.
 */
#include "engine/platform/credential_store.h"

#include <fcntl.h>
#include <libsecret/secret.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace vk::engine {

namespace {

// ---- Secret Service ----------------------------------------------------------------------------

struct SchemaDeleter {
  void operator()(SecretSchema* schema) const { secret_schema_unref(schema); }
};

// Built on first use and shared by all later calls. The two attributes, application and key, are
// what every lookup, store and clear below matches on, so they must agree with the argument lists
// there.
const SecretSchema* Schema() {
  static const std::unique_ptr<SecretSchema, SchemaDeleter> schema(
      secret_schema_new(SecretServiceCredentialStore::schemaName, SECRET_SCHEMA_NONE, "application",
                        SECRET_SCHEMA_ATTRIBUTE_STRING, "key", SECRET_SCHEMA_ATTRIBUTE_STRING,
                        static_cast<const char*>(nullptr)));
  return schema.get();
}

// Takes ownership of the error and frees it, so the caller must not touch the pointer afterwards.
// A null error yields "unknown error".
std::string TakeMessage(GError* error) {
  std::string message = error != nullptr && error->message != nullptr ? error->message : "unknown error";
  if (error != nullptr) g_error_free(error);
  return message;
}

// A cheap guess made before any connection is tried: either the address variable is set, or the
// runtime directory holds a socket named bus. True does not prove that a bus answers; TryOpen
// finds that out.
bool SessionBusLikely() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  struct stat info {};
  return ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// ---- Sealed file -------------------------------------------------------------------------------

constexpr size_t keyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
// The nonce is stored in front of the ciphertext and the tag is appended to it by libsodium, so
// both count towards the size of a sealed file.
constexpr size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t tagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// Far above one remembered sign-in; a longer file is not ours.
constexpr size_t maxSealedBytes = 1u << 20;

void InitialiseSodium() {
  // Repeated calls are fine: libsodium returns 1 when it is already initialised, and only a
  // negative result is a failure.
  if (sodium_init() < 0) throw CredentialStoreError("libsodium cannot be initialised");
}

// Wipes what it holds when it goes.
struct SecretBytes {
  std::vector<unsigned char> bytes;
  SecretBytes() = default;
  explicit SecretBytes(size_t size) : bytes(size) {}
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  ~SecretBytes() {
    // An ordinary memset just before the memory is freed may be optimised away; sodium_memzero is
    // not. Copying is disabled so that no second buffer with the same secret arises unnoticed.
    if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
  }
};

std::string ErrnoText() { return std::strerror(errno); }

// Reads a whole file that must belong to this user; tightens its mode when others may read it.
// Returns false when it does not exist.
bool ReadPrivateFile(const std::filesystem::path& path, std::vector<unsigned char>& out, size_t limit) {
  // O_NOFOLLOW makes a symbolic link at this path an error instead of following it. The checks
  // below use the open descriptor, so they concern the very file that is read, even if the path is
  // replaced meanwhile.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    throw CredentialStoreError("Cannot open " + path.string() + ": " + ErrnoText());
  }
  // Closes the descriptor on the normal return and on each throw below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw CredentialStoreError("Cannot inspect " + path.string() + ": " + ErrnoText());
  if (!S_ISREG(info.st_mode)) throw CredentialStoreError(path.string() + " is not a regular file");
  if (info.st_uid != ::geteuid()) throw CredentialStoreError(path.string() + " belongs to another user");
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    Log::Warning("Credential file ", path.string(), " could be read by other users; it is now private to you");
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
      throw CredentialStoreError("Cannot make " + path.string() + " private: " + ErrnoText());
  }
  // Tested before the buffer is allocated, so a huge file costs no memory.
  if (static_cast<uint64_t>(info.st_size) > limit)
    throw CredentialStoreError(path.string() + " is too large to be a credential file");
  out.assign(static_cast<size_t>(info.st_size), 0);
  size_t done = 0;
  // One read may deliver less than asked, so the loop goes on from done until the size seen by
  // fstat is reached. An interrupted call is repeated; an end of file before that size is an
  // error. An empty file skips the loop and returns true with no bytes.
  while (done < out.size()) {
    ssize_t got = ::read(fd, out.data() + done, out.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw CredentialStoreError("Cannot read " + path.string() + ": " + ErrnoText());
    done += static_cast<size_t>(got);
  }
  return true;
}

// Writes a file only this user can read: a private temporary file in the same folder, synced, then
// renamed over the target, so a failed write leaves the previous file as it was.
void WritePrivateFileAtomically(const std::filesystem::path& path, const unsigned char* data, size_t size) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) throw CredentialStoreError("Cannot create the folder " + path.parent_path().string() + ": " + error.message());
  // In the target's own folder, because rename replaces a file in one step only within a file
  // system. mkstemp overwrites the six X characters with a unique suffix.
  std::string temporary = path.string() + ".tmp-XXXXXX";
  int fd = ::mkstemp(temporary.data());  // mode 0600
  if (fd < 0) throw CredentialStoreError("Cannot write " + path.string() + ": " + ErrnoText());
  bool ok = true;
  size_t done = 0;
  while (ok && done < size) {
    // A write may be partial, so each round continues after the bytes already accepted.
    ssize_t wrote = ::write(fd, data + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    ok = wrote > 0;
    if (ok) done += static_cast<size_t>(wrote);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the target's
  // name on a file with incomplete contents.
  ok = ok && ::fsync(fd) == 0;
  // Saved now because close and unlink may change errno before the message is built.
  const std::string reason = ok ? std::string() : ErrnoText();
  ::close(fd);
  if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string why = ok ? ErrnoText() : reason;
    ::unlink(temporary.c_str());
    throw CredentialStoreError("Cannot write " + path.string() + ": " + why);
  }
  // Syncing the folder makes the rename itself last through a crash. This is best effort: the new
  // file is already in place, so a failure here is not reported.
  int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

// Writes four bytes, lowest first, whatever the machine's byte order: 300 is 0x12C and becomes 2C
// 01 00 00. Load reads numbers back the same way.
void PutLength(std::vector<unsigned char>& out, size_t length) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>((length >> (8 * i)) & 0xFF));
}

}  // namespace

// ---- SecretServiceCredentialStore --------------------------------------------------------------

std::unique_ptr<SecretServiceCredentialStore> SecretServiceCredentialStore::TryOpen(std::string application,
                                                                                    std::string& why) {
  // On each failure, why receives the reason and the result is null, which makes
  // CredentialStore::Open fall back to the sealed file and log that reason.
  if (!SessionBusLikely()) {
    why = "no D-Bus session bus";
    return nullptr;
  }
  GError* error = nullptr;
  // GLib's shared session connection quits the whole process when the bus goes away by default; losing
  // the desktop's bus must only make the credentials unreadable.
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)) {
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    g_object_unref(bus);
  }
  if (error != nullptr) {
    why = "no D-Bus session bus: " + TakeMessage(error);
    return nullptr;
  }
  // A search for a key nobody stores: it fails when no Secret Service runs, and prompts for nothing.
  gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "application", application.c_str(), "key",
                                             "\x01probe", static_cast<const char*>(nullptr));
  // Only the error decides. Finding nothing is the normal outcome and means that the service
  // answered.
  if (found != nullptr) secret_password_free(found);
  if (error != nullptr) {
    why = "the Secret Service does not answer: " + TakeMessage(error);
    return nullptr;
  }
  return std::unique_ptr<SecretServiceCredentialStore>(new SecretServiceCredentialStore(std::move(application)));
}

std::optional<std::string> SecretServiceCredentialStore::Get(std::string_view key) {
  const std::string name(key);
  GError* error = nullptr;
  gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "application", application.c_str(), "key",
                                              name.c_str(), static_cast<const char*>(nullptr));
  if (error != nullptr) throw CredentialStoreError("The Secret Service cannot read \"" + name + "\": " + TakeMessage(error));
  // No secret and no error means the key is unknown, which is not a failure.
  if (secret == nullptr) return std::nullopt;
  std::string value(secret);
  secret_password_free(secret);
  return value;
}

void SecretServiceCredentialStore::Set(std::string_view key, std::string_view secret) {
  const std::string name(key);
  // The library takes the secret as a C string, which would end at the first NUL, so such a value
  // is refused rather than stored cut short.
  if (secret.find('\0') != std::string_view::npos)
    throw CredentialStoreError("The Secret Service cannot keep \"" + name + "\": the value holds a NUL character");
  const std::string value(secret);
  const std::string label = "Vellimorsk: " + name;
  GError* error = nullptr;
  secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr, &error,
                             "application", application.c_str(), "key", name.c_str(), static_cast<const char*>(nullptr));
  if (error != nullptr) throw CredentialStoreError("The Secret Service cannot keep \"" + name + "\": " + TakeMessage(error));
}

void SecretServiceCredentialStore::Remove(std::string_view key) {
  const std::string name(key);
  GError* error = nullptr;
  // The return value is ignored because it is also false when nothing matched; removing an unknown
  // key therefore succeeds.
  secret_password_clear_sync(Schema(), nullptr, &error, "application", application.c_str(), "key", name.c_str(),
                             static_cast<const char*>(nullptr));
  if (error != nullptr) throw CredentialStoreError("The Secret Service cannot forget \"" + name + "\": " + TakeMessage(error));
}

// ---- SealedFileCredentialStore -----------------------------------------------------------------

SealedFileCredentialStore::SealedFileCredentialStore(std::filesystem::path sealed, std::filesystem::path key)
    : sealedFile(std::move(sealed)), keyFile(std::move(key)) {}

// Returns the key when the file has exactly the right size. Otherwise, with create false it
// throws, and with create true it puts a wrong-sized file aside and writes a fresh random key.
// Anything sealed with the earlier key cannot be opened with the fresh one. The caller has to wipe
// the returned string, as Load and Store do, since std::string does not clear its memory.
std::string SealedFileCredentialStore::ReadKey(bool create) {
  InitialiseSodium();
  std::vector<unsigned char> bytes;
  const bool exists = ReadPrivateFile(keyFile, bytes, 4096);
  if (exists && bytes.size() == keyBytes) {
    std::string key(bytes.begin(), bytes.end());
    sodium_memzero(bytes.data(), bytes.size());
    return key;
  }
  if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
  if (!create) {
    throw CredentialStoreError(exists ? "The key file " + keyFile.string() + " is damaged (it is not a key of " +
                                            std::to_string(keyBytes) + " bytes)"
                                      : "The key file " + keyFile.string() + " is missing, so " + sealedFile.string() +
                                            " cannot be opened");
  }
  if (exists) MoveAside(keyFile);
  SecretBytes fresh(keyBytes);
  crypto_aead_xchacha20poly1305_ietf_keygen(fresh.bytes.data());
  WritePrivateFileAtomically(keyFile, fresh.bytes.data(), fresh.bytes.size());
  return std::string(fresh.bytes.begin(), fresh.bytes.end());
}

SealedFileCredentialStore::Entries SealedFileCredentialStore::Load(bool createKey) {
  std::vector<unsigned char> sealed;
  // No sealed file simply means no entries, and the key file is not even looked at.
  if (!ReadPrivateFile(sealedFile, sealed, maxSealedBytes)) return {};
  const std::string name = sealedFile.string();
  // The minimum size also protects the subtractions below from wrapping around: at exactly this
  // size the ciphertext is just the tag and the plain text has 0 bytes.
  if (sealed.size() < magic.size() + nonceBytes + tagBytes ||
      std::memcmp(sealed.data(), magic.data(), magic.size()) != 0)
    throw CredentialStoreError(name + " is not a sealed credential file");
  std::string key = ReadKey(createKey);
  const unsigned char* nonce = sealed.data() + magic.size();
  const unsigned char* cipher = nonce + nonceBytes;
  const size_t cipherSize = sealed.size() - magic.size() - nonceBytes;
  SecretBytes plain(cipherSize - tagBytes);
  unsigned long long plainSize = 0;
  // Decryption also verifies the tag, which covers the ciphertext and, as additional data, the
  // magic. A changed byte and a wrong key fail alike, hence the wording of the error below.
  const int opened = crypto_aead_xchacha20poly1305_ietf_decrypt(
      plain.bytes.data(), &plainSize, nullptr, cipher, cipherSize, reinterpret_cast<const unsigned char*>(magic.data()),
      magic.size(), nonce, reinterpret_cast<const unsigned char*>(key.data()));
  sodium_memzero(key.data(), key.size());
  if (opened != 0) throw CredentialStoreError(name + " is damaged or was sealed with another key");

  // Entries: a count, then per entry the key and the value, each as a 4-byte little-endian length
  // and its bytes.
  Entries entries;
  // The position never passes plainSize, so plainSize - at cannot wrap. One entry "a" with value
  // "xyz" takes 4 for the count, 4 + 1 for the key and 4 + 3 for the value, 16 bytes in all.
  size_t at = 0;
  auto number = [&]() -> size_t {
    if (plainSize - at < 4) throw CredentialStoreError(name + " holds a damaged entry list");
    size_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<size_t>(plain.bytes[at + i]) << (8 * i);
    at += 4;
    return value;
  };
  auto text = [&]() {
    const size_t size = number();
    // Compared with what is left instead of adding size to at, so a huge length cannot overflow
    // the test.
    if (size > plainSize - at) throw CredentialStoreError(name + " holds a damaged entry list");
    std::string out(reinterpret_cast<const char*>(plain.bytes.data() + at), size);
    at += size;
    return out;
  };
  const size_t count = number();
  // A false count needs no check of its own: too large a count runs out of bytes and throws in
  // number, and too small a count leaves bytes over and fails the test after the loop. If a key
  // occurs twice, the later value wins.
  for (size_t i = 0; i < count; ++i) {
    std::string k = text();
    std::string v = text();
    entries[std::move(k)] = std::move(v);
  }
  if (at != plainSize) throw CredentialStoreError(name + " holds a damaged entry list");
  return entries;
}

void SealedFileCredentialStore::Store(const Entries& entries) {
  // An empty list is represented by having no file, which Load reads as no entries. Removing a
  // file that is already absent is not an error, and the key file stays for later use.
  if (entries.empty()) {
    std::error_code error;
    std::filesystem::remove(sealedFile, error);
    if (error) throw CredentialStoreError("Cannot remove " + sealedFile.string() + ": " + error.message());
    return;
  }
  SecretBytes plain;
  PutLength(plain.bytes, entries.size());
  for (const auto& [k, v] : entries) {
    PutLength(plain.bytes, k.size());
    plain.bytes.insert(plain.bytes.end(), k.begin(), k.end());
    PutLength(plain.bytes, v.size());
    plain.bytes.insert(plain.bytes.end(), v.begin(), v.end());
  }
  // May create the key, unlike the call in Load, because the whole list is in memory and is about
  // to be sealed anew.
  std::string key = ReadKey(true);
  std::vector<unsigned char> sealed(magic.begin(), magic.end());
  sealed.resize(magic.size() + nonceBytes + plain.bytes.size() + tagBytes);
  unsigned char* nonce = sealed.data() + magic.size();
  // A nonce must not be used twice with one key. At 24 bytes, random ones are long enough that a
  // repeat is not a practical concern, so no counter has to be stored.
  randombytes_buf(nonce, nonceBytes);
  unsigned long long cipherSize = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + nonceBytes, &cipherSize, plain.bytes.data(), plain.bytes.size(),
                                             reinterpret_cast<const unsigned char*>(magic.data()), magic.size(), nullptr,
                                             nonce, reinterpret_cast<const unsigned char*>(key.data()));
  sodium_memzero(key.data(), key.size());
  WritePrivateFileAtomically(sealedFile, sealed.data(), sealed.size());
}

// Renames the file with ".damaged" appended to its name, which frees the path for a new one. An
// earlier copy under that name is replaced, so only the latest is kept.
void SealedFileCredentialStore::MoveAside(const std::filesystem::path& path) {
  std::filesystem::path aside = path;
  aside += ".damaged";
  std::error_code error;
  std::filesystem::rename(path, aside, error);
  if (error) throw CredentialStoreError("Cannot move the unreadable " + path.string() + " aside: " + error.message());
  Log::Warning("Credential file ", path.string(), " could not be opened; it was kept as ", aside.string(),
               " and a new one is started");
}

std::optional<std::string> SealedFileCredentialStore::Get(std::string_view key) {
  Entries entries = Load(false);
  auto it = entries.find(key);
  if (it == entries.end()) return std::nullopt;
  return it->second;
}

// Loads, changes one entry and writes the whole list back. If loading fails, the new secret is
// still stored, but in a fresh list; the other entries then remain only in the file that was put
// aside.
void SealedFileCredentialStore::Set(std::string_view key, std::string_view secret) {
  Entries entries;
  try {
    entries = Load(false);
  } catch (const CredentialStoreError& error) {
    Log::Warning(error.what());
    // The file has to leave its path before Store, whose rename would replace it.
    if (std::filesystem::exists(sealedFile)) MoveAside(sealedFile);
  }
  entries[std::string(key)] = std::string(secret);
  Store(entries);
}

void SealedFileCredentialStore::Remove(std::string_view key) {
  Entries entries = Load(false);
  auto it = entries.find(key);
  // An unknown key returns early, so nothing is sealed or written.
  if (it == entries.end()) return;
  entries.erase(it);
  Store(entries);
}

// ---- CredentialStore ---------------------------------------------------------------------------

std::unique_ptr<ICredentialStore> CredentialStore::Open(const std::string& application,
                                                        const std::filesystem::path& sealedFile,
                                                        const std::filesystem::path& keyFile) {
  // Filled by TryOpen only when it fails, and used just for the log line of the fallback.
  std::string why;
  if (auto service = SecretServiceCredentialStore::TryOpen(application, why)) {
    Log::Info("Credentials are kept by the Secret Service");
    return service;
  }
  Log::Info("Credentials are kept in the sealed file ", sealedFile.string(), " (", why, ")");
  return std::make_unique<SealedFileCredentialStore>(sealedFile, keyFile);
}

}  // namespace vk::engine
