#pragma once
// The single static entry point for everything kept between runs.
//
// Cells: small typed values in the preference store. One-bit and eight-bit cells are packed several to a
// stored 32-bit integer: a value of family (prefix p, size s) with number n sits in the integer under
// p + (s*n / 32), at bit (s*n mod 32), s bits wide, least significant first; its is-set flag is bit
// (n mod 32) of the integer under "i" + p + (n / 32). So BoolCell n lives in "b0" and "ib0", ByteCell n in
// "y" + n/4 and "iy0"; IntCell n under "i" + n and StringCell n under "s" + n. Integer cells and is-set
// words share the "i" prefix without colliding: "i0" continues with a digit, "ib0" with a letter.
// Reading a missing cell gives 0, false or "" and never fails.
//
// Files: text and binary files under DataPath (the user data folder + "/Data/"), and the read-only packed
// folder (StreamingPath) whose files are copied into DataPath on first use. File operations throw
// engine::FileError (missing or unreadable file) or StorageError; writes replace the whole file
// atomically, so a failed write keeps the previous file.
//
// Set-up: the composition root gives the store and folders once with SetStore and SetFolders; tests give
// a fresh engine::MemoryPreferenceStore and a temporary folder through the same calls.

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/platform/preference_store.h"
#include "game/persistence/data_writer.h"
#include "game/persistence/parser.h"
#include "game/persistence/storage_cells.h"
#include "game/persistence/txt_utils.h"
#include "game/persistence/writable_data.h"

namespace vk::game {

class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A record that has a binary file form (the ghost file): `std::vector<uint8_t> ToBytes() const` and
// `static T FromBytes(std::span<const uint8_t>)`, which throws on a foreign or damaged file.
template <class T>
concept BinaryFileRecord = requires(const T& record, std::span<const uint8_t> bytes) {
  { record.ToBytes() } -> std::convertible_to<std::vector<uint8_t>>;
  { T::FromBytes(bytes) } -> std::same_as<T>;
};

class Storage {
 public:
  // One packed cell family.
  struct Cell {
    std::string_view prefix;
    int32_t size;  // bits per value
  };

  static constexpr Cell boolCell{"b", 1};
  static constexpr Cell byteCell{"y", 8};
  static constexpr std::string_view intPrefix = "i";
  static constexpr std::string_view stringPrefix = "s";
  static constexpr std::string_view issetPrefix = "i";
  static constexpr char delimiter = ';';

  // --- Set-up -------------------------------------------------------------------------------------
  static void SetStore(std::unique_ptr<engine::IPreferenceStore> store);
  static engine::IPreferenceStore& Store();
  static bool HasStore();
  // userDataFolder holds Data/; packedFolder is the read-only folder shipped with the game.
  static void SetFolders(std::filesystem::path userDataFolder, std::filesystem::path packedFolder);

  // --- One-bit cells ------------------------------------------------------------------------------
  static bool Get(BoolCell cell);
  static bool Get(BoolCell cell, bool defaultValue);
  static bool IsSet(BoolCell cell);
  static void Set(BoolCell cell, bool value);
  // True when the stored bit equals value; otherwise stores value and returns false.
  static bool ExpectValue(BoolCell cell, bool value);

  // --- Eight-bit cells ----------------------------------------------------------------------------
  static uint8_t Get(ByteCell cell);
  static uint8_t Get(ByteCell cell, uint8_t defaultValue);
  static bool IsSet(ByteCell cell);
  static void Set(ByteCell cell, uint8_t value);
  template <class T>
  static T Get(ByteCell cell) {
    return static_cast<T>(Get(cell));
  }
  template <class T>
  static T Get(ByteCell cell, T defaultValue) {
    return IsSet(cell) ? static_cast<T>(Get(cell)) : defaultValue;
  }
  // Stores the low 8 bits of the value's integer form.
  template <class T>
    requires(std::is_enum_v<T> || std::is_integral_v<T>)
  static void Set(ByteCell cell, T value) {
    Set(cell, static_cast<uint8_t>(static_cast<int64_t>(value) & 0xFF));
  }

  // --- Integer cells ------------------------------------------------------------------------------
  static int32_t Get(IntCell cell);
  static int32_t Get(IntCell cell, int32_t defaultValue);
  static bool IsSet(IntCell cell);
  static void Set(IntCell cell, int32_t value);
  // Stores value + 1 and returns it.
  static int32_t Increment(IntCell cell);

  // --- Text cells ---------------------------------------------------------------------------------
  static std::string Get(StringCell cell);
  static std::string Get(StringCell cell, std::string_view defaultValue);
  static bool IsSet(StringCell cell);
  static void Set(StringCell cell, std::string_view value);
  static void Set(StringCell cell, const char* value) { Set(cell, std::string_view(value)); }
  static void Set(StringCell cell, const std::string& value) { Set(cell, std::string_view(value)); }
  static bool ExpectValue(StringCell cell, std::string_view value);
  // The text split at every ';', empty parts kept; a missing, empty or all-blank text gives no parts.
  static std::vector<std::string> GetArray(StringCell cell);
  static void Set(StringCell cell, const std::vector<std::string>& values);
  static void Set(StringCell cell, const IWritableData& record);
  static void Set(StringCell cell, const DataWriter& writer);
  static void Get(StringCell cell, IReadableData& record);
  // The reflection text of a record (TxtUtils).
  template <class T>
    requires txt_detail::Record<T>
  static void Set(StringCell cell, const T& record) {
    Set(cell, std::string_view(TxtUtils::Serialize(record)));
  }

  // --- Raw keys -----------------------------------------------------------------------------------
  static bool HasKey(std::string_view key);
  // The integer under "i" + name: the is-set word of a packed family.
  static int32_t GetIsValueSet(std::string_view name);
  static bool IsSet(Cell cell, int32_t id);
  static void SetAsSet(Cell cell, int32_t id);
  static uint32_t Get(Cell cell, int32_t id);
  static void Set(Cell cell, uint32_t value, int32_t id);

  // --- Folders and files --------------------------------------------------------------------------
  static std::string DataPath();       // ends with "/"
  static std::string StreamingPath();  // ends with "/"
  static void CreateStructure();
  static void CreatePath(std::string_view relative);

  static std::string GetFileContent(std::string_view name);
  static Parser LoadFile(std::string_view name);
  static void SaveFile(std::string_view name, std::string_view content);
  static void SaveFile(std::string_view name, const DataWriter& writer) { SaveFile(name, writer.Text()); }
  static void DeleteTxtFile(std::string_view name);
  template <class T>
  static void SerializeToTxt(std::string_view name, const T& record) {
    SaveFile(name, TxtUtils::Serialize(record));
  }
  template <class T>
  static T DeserializeTxt(std::string_view name) {
    return TxtUtils::Deserialize<T>(GetFileContent(name));
  }
  // False with a newly constructed result when the file does not exist.
  template <class T>
  static bool TryDeserializeTxt(std::string_view name, T& result) {
    if (!std::filesystem::exists(TxtPath(name))) {
      result = T{};
      return false;
    }
    result = DeserializeTxt<T>(name);
    return true;
  }

  // Binary files: DataPath + name + ".bin".
  template <BinaryFileRecord T>
  static void SerializeToFile(std::string_view name, const T& record) {
    SaveBinaryFile(name, record.ToBytes());
  }
  // Reads the file, first copying the packed file of the same name into DataPath when it is missing.
  template <BinaryFileRecord T>
  static T DeserializeFile(std::string_view name) {
    std::vector<uint8_t> bytes = ReadBinaryFile(name);
    return T::FromBytes(bytes);
  }
  static void SaveBinaryFile(std::string_view name, std::span<const uint8_t> bytes);
  static std::vector<uint8_t> ReadBinaryFile(std::string_view name);
  static std::vector<uint8_t> ConvertFileToBytesArray(std::string_view name);
  static void UnpackStreamingAsset(const std::filesystem::path& destinationPath, std::string_view fileName);
  static std::filesystem::path GetStreamingAssetPath(const std::filesystem::path& path, std::string_view name);

  static std::filesystem::path TxtPath(std::string_view name);
  static std::filesystem::path BinPath(std::string_view name);

 private:
  static std::string Key(std::string_view prefix, int64_t number);
  // A file name from the game's own names: relative, with no ".." part, so it stays inside DataPath.
  static void CheckName(std::string_view name);
};

}  // namespace vk::game
