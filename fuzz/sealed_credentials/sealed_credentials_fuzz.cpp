// The sealed credential file, damaged or forged in any way: reading it gives nothing or throws
// CredentialStoreError, never crashes, and storing over it keeps the damaged file aside and then
// reads back what was stored.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/credential_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path folder = fs::temp_directory_path() / ("vk-fuzz-sealed-" + std::to_string(getpid()));
  static const bool made = [] {
    fs::create_directories(folder);
    // A real key, made by the store itself on its first write.
    vk::engine::SealedFileCredentialStore(folder / "sealed", folder / "key").Set("seed", "value");
    return true;
  }();
  (void)made;
  std::ofstream(folder / "sealed", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  vk::engine::SealedFileCredentialStore store(folder / "sealed", folder / "key");
  try {
    (void)store.Get("plinxaccount");
  } catch (const vk::engine::CredentialStoreError&) {
  }
  try {
    store.Set("plinxaccount", "player@example.org\rpassword");
    if (store.Get("plinxaccount") != "player@example.org\rpassword") std::abort();
  } catch (const vk::engine::CredentialStoreError&) {
  }
  std::error_code ignored;
  fs::remove(folder / "sealed.damaged", ignored);
  return 0;
}
