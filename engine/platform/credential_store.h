#pragma once
// Protected storage for small secrets (the remembered sign-in). Two kinds:
//  - SecretServiceCredentialStore: the desktop's Secret Service (GNOME Keyring, KWallet...) through
//    libsecret, which encrypts at rest under the user's login;
//  - SealedFileCredentialStore: where no Secret Service answers, one file readable only by the user,
//    sealed with XChaCha20-Poly1305 (libsodium) under a random key kept in a second user-only file.
//    The two files belong in different folders (data and config), so copying the data folder alone
//    carries nothing readable.
// CredentialStore::Open picks the first that works. Values are never logged.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vk::engine {

// Storage that cannot be read or written: a damaged or foreign sealed file, a missing key, a Secret
// Service that fails. The message says which file or service and what is wrong, never the secret.
class CredentialStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ICredentialStore {
 public:
  virtual ~ICredentialStore() = default;
  // The secret under `key`, or nothing when none is stored. Throws CredentialStoreError.
  virtual std::optional<std::string> Get(std::string_view key) = 0;
  // Stores or replaces the secret under `key`. Throws CredentialStoreError.
  virtual void Set(std::string_view key, std::string_view secret) = 0;
  // Forgets `key`; a missing key is not an error. Throws CredentialStoreError.
  virtual void Remove(std::string_view key) = 0;
  // Where the secrets are kept, for logs ("Secret Service", "sealed file /path").
  virtual std::string Describe() const = 0;
};

class SecretServiceCredentialStore final : public ICredentialStore {
 public:
  // Items carry the attribute "application" = application and "key" = the key.
  static constexpr const char* schemaName = "org.vellimorsk.Credential";

  // A store on the session's Secret Service, or null with `why` filled when none answers (no session
  // bus, no service running). Never waits for a bus that is not there.
  static std::unique_ptr<SecretServiceCredentialStore> TryOpen(std::string application, std::string& why);

  std::optional<std::string> Get(std::string_view key) override;
  void Set(std::string_view key, std::string_view secret) override;
  void Remove(std::string_view key) override;
  std::string Describe() const override { return "Secret Service"; }

 private:
  explicit SecretServiceCredentialStore(std::string application) : application(std::move(application)) {}
  std::string application;
};

class SealedFileCredentialStore final : public ICredentialStore {
 public:
  // The first bytes of a sealed file; also bound into its authentication tag.
  static constexpr std::string_view magic = "VKSEALED1\n";

  // Nothing is touched until the first call: the key is made on the first Set.
  SealedFileCredentialStore(std::filesystem::path sealedFile, std::filesystem::path keyFile);

  std::optional<std::string> Get(std::string_view key) override;
  // A sealed file that cannot be opened is moved aside (name + ".damaged"), never overwritten, before a
  // fresh one is written; writes replace the file atomically.
  void Set(std::string_view key, std::string_view secret) override;
  void Remove(std::string_view key) override;
  std::string Describe() const override { return "sealed file " + sealedFile.string(); }

 private:
  using Entries = std::map<std::string, std::string, std::less<>>;
  Entries Load(bool createKey);
  void Store(const Entries& entries);
  std::string ReadKey(bool create);
  void MoveAside(const std::filesystem::path& path);

  std::filesystem::path sealedFile;
  std::filesystem::path keyFile;
};

class CredentialStore {
 public:
  // The Secret Service when one answers, otherwise the sealed file pair. Never null.
  static std::unique_ptr<ICredentialStore> Open(const std::string& application, const std::filesystem::path& sealedFile,
                                                const std::filesystem::path& keyFile);
};

}  // namespace vk::engine
