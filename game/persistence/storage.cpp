/*
 * Keeps small typed values in a preference store and whole files in a data folder, all through
 * static calls on one process-wide state. The store and the folders have to be set first, because
 * cell calls reach the store through Store() and file paths are built from DataPath() or
 * StreamingPath(), which throw std::logic_error until then. Bit and byte cells become shifts and
 * masks on shared 32-bit integers, with separate is-set flags, while integer and text cells get a
 * key each. File names pass CheckName before they become paths.
 */
#include "game/persistence/storage.h"

#include <cctype>

#include "engine/platform/file_system.h"

namespace vk::game {
namespace {

// The process-wide store and folders; Storage is used from the main thread only.
struct State {
  std::unique_ptr<engine::IPreferenceStore> store;
  std::filesystem::path userDataFolder;
  std::filesystem::path packedFolder;
};

// Made with the program, empty until the composition root sets the store and folders.
State state;

State& Current() { return state; }

// Empty text counts as blank, because the loop finds nothing to reject. The cast is needed because
// std::isspace is undefined for negative char values, which UTF-8 bytes can be where char is
// signed.
bool IsBlank(std::string_view text) {
  for (char c : text) {
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

// --- Set-up ----------------------------------------------------------------------------------------

void Storage::SetStore(std::unique_ptr<engine::IPreferenceStore> store) { Current().store = std::move(store); }

engine::IPreferenceStore& Storage::Store() {
  if (!Current().store) throw std::logic_error("Storage has no preference store; call Storage::SetStore first");
  return *Current().store;
}

// Lets a caller test for the store without provoking the exception from Store().
bool Storage::HasStore() { return Current().store != nullptr; }

// Only records the paths; nothing is created on disk until CreateStructure, CreatePath or a save
// runs.
void Storage::SetFolders(std::filesystem::path userDataFolder, std::filesystem::path packedFolder) {
  Current().userDataFolder = std::move(userDataFolder);
  Current().packedFolder = std::move(packedFolder);
}

std::string Storage::Key(std::string_view prefix, int64_t number) {
  std::string key(prefix);
  key += std::to_string(number);
  return key;
}

// --- Packed cells ----------------------------------------------------------------------------------

uint32_t Storage::Get(Cell cell, int32_t id) {
  // Widened before multiplying so that a large id cannot overflow 32 bits. For ByteCell 5 the bit
  // index is 8 * 5 = 40, which gives key "y1" and offset 8. A value has to fit inside one word,
  // which holds for sizes that divide 32, such as 1 and 8.
  int64_t bitIndex = static_cast<int64_t>(cell.size) * id;
  auto word = static_cast<uint32_t>(Store().GetInt(Key(cell.prefix, bitIndex / 32)));
  uint32_t offset = static_cast<uint32_t>(bitIndex % 32);
  // Shifting a 32-bit value by 32 is undefined, so a full-width cell takes its mask as a constant.
  uint32_t mask = cell.size >= 32 ? 0xFFFFFFFFu : ((1u << cell.size) - 1u);
  return (word >> offset) & mask;
}

void Storage::Set(Cell cell, uint32_t value, int32_t id) {
  int64_t bitIndex = static_cast<int64_t>(cell.size) * id;
  std::string key = Key(cell.prefix, bitIndex / 32);
  auto word = static_cast<uint32_t>(Store().GetInt(key));
  uint32_t offset = static_cast<uint32_t>(bitIndex % 32);
  uint32_t mask = cell.size >= 32 ? 0xFFFFFFFFu : ((1u << cell.size) - 1u);
  // Clears the cell's own bits, then merges in the new ones, so neighbours in the word keep their
  // values. Writing 0xAB at offset 8 into 0x00001122 gives 0x0000AB22. Masking the value stops
  // excess high bits from spilling into the next cell.
  word = (word & ~(mask << offset)) | ((value & mask) << offset);
  // Bit 31 may be set: the stored integer is then negative, by plain two's-complement bit positions.
  Store().SetInt(key, static_cast<int32_t>(word));
  // Comes after the value is stored, so an exception from that write leaves the flag as it was.
  SetAsSet(cell, id);
}

// Flags take one bit per id whatever the cell size, so id 35 is bit 3 of word 1. Ids must not be
// negative, since the remainder is used as a shift count.
bool Storage::IsSet(Cell cell, int32_t id) {
  auto word = static_cast<uint32_t>(GetIsValueSet(Key(cell.prefix, id / 32)));
  return ((word >> (id % 32)) & 1u) != 0;
}

void Storage::SetAsSet(Cell cell, int32_t id) {
  std::string key = Key(std::string(issetPrefix) + std::string(cell.prefix), id / 32);
  auto word = static_cast<uint32_t>(Store().GetInt(key));
  uint32_t bit = 1u << (id % 32);
  // Skips the store write when the flag is already up, so repeated Set calls on one cell write the
  // flag word once.
  if ((word & bit) == 0) Store().SetInt(key, static_cast<int32_t>(word | bit));
}

int32_t Storage::GetIsValueSet(std::string_view name) {
  std::string key(issetPrefix);
  key.append(name);
  return Store().GetInt(key);
}

bool Storage::HasKey(std::string_view key) { return Store().HasKey(key); }

// --- One-bit cells ---------------------------------------------------------------------------------

bool Storage::Get(BoolCell cell) { return Get(boolCell, static_cast<int32_t>(cell)) != 0; }

// The is-set flag separates a stored false from a cell never written: a stored false wins over a
// default of true.
bool Storage::Get(BoolCell cell, bool defaultValue) { return IsSet(cell) ? Get(cell) : defaultValue; }

bool Storage::IsSet(BoolCell cell) { return IsSet(boolCell, static_cast<int32_t>(cell)); }

void Storage::Set(BoolCell cell, bool value) { Set(boolCell, value ? 1u : 0u, static_cast<int32_t>(cell)); }

// A missing cell reads as false, so expecting false there returns true, stores nothing and leaves
// the cell unset.
bool Storage::ExpectValue(BoolCell cell, bool value) {
  if (Get(cell) == value) return true;
  Set(cell, value);
  return false;
}

// --- Eight-bit cells -------------------------------------------------------------------------------

uint8_t Storage::Get(ByteCell cell) { return static_cast<uint8_t>(Get(byteCell, static_cast<int32_t>(cell))); }

uint8_t Storage::Get(ByteCell cell, uint8_t defaultValue) { return IsSet(cell) ? Get(cell) : defaultValue; }

bool Storage::IsSet(ByteCell cell) { return IsSet(byteCell, static_cast<int32_t>(cell)); }

void Storage::Set(ByteCell cell, uint8_t value) { Set(byteCell, value, static_cast<int32_t>(cell)); }

// --- Integer cells ---------------------------------------------------------------------------------

int32_t Storage::Get(IntCell cell) { return Store().GetInt(Key(intPrefix, static_cast<int32_t>(cell))); }

int32_t Storage::Get(IntCell cell, int32_t defaultValue) {
  return Store().GetInt(Key(intPrefix, static_cast<int32_t>(cell)), defaultValue);
}

// Integer cells have no flag word; the presence of the key itself marks them as set.
bool Storage::IsSet(IntCell cell) { return Store().HasKey(Key(intPrefix, static_cast<int32_t>(cell))); }

void Storage::Set(IntCell cell, int32_t value) { Store().SetInt(Key(intPrefix, static_cast<int32_t>(cell)), value); }

// A missing cell reads as 0, so the first call stores and returns 1.
int32_t Storage::Increment(IntCell cell) {
  // Wraps like the stored 32-bit counter it is, rather than overflowing.
  auto value = static_cast<int32_t>(static_cast<uint32_t>(Get(cell)) + 1u);
  Set(cell, value);
  return value;
}

// --- Text cells ------------------------------------------------------------------------------------

std::string Storage::Get(StringCell cell) { return Store().GetString(Key(stringPrefix, static_cast<int32_t>(cell))); }

std::string Storage::Get(StringCell cell, std::string_view defaultValue) {
  return Store().GetString(Key(stringPrefix, static_cast<int32_t>(cell)), defaultValue);
}

bool Storage::IsSet(StringCell cell) { return Store().HasKey(Key(stringPrefix, static_cast<int32_t>(cell))); }

void Storage::Set(StringCell cell, std::string_view value) {
  Store().SetString(Key(stringPrefix, static_cast<int32_t>(cell)), value);
}

// As with the bit version, a missing cell equals the empty text, so expecting "" there writes
// nothing.
bool Storage::ExpectValue(StringCell cell, std::string_view value) {
  if (Get(cell) == value) return true;
  Set(cell, value);
  return false;
}

// "a;;b" gives "a", "" and "b", and "a;" gives "a" and "". In the second case start equals the
// text length, where find reports nothing and substr yields the empty last part.
std::vector<std::string> Storage::GetArray(StringCell cell) {
  std::string text = Get(cell);
  std::vector<std::string> parts;
  if (IsBlank(text)) return parts;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(delimiter, start);
    if (end == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Values are joined without escaping, so one that contains ';' is read back as several. An empty
// list and a list of one empty text are both stored as "", which GetArray returns as no parts.
void Storage::Set(StringCell cell, const std::vector<std::string>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += delimiter;
    text += values[i];
  }
  Set(cell, std::string_view(text));
}

void Storage::Set(StringCell cell, const IWritableData& record) {
  DataWriter writer;
  record.ToText(writer);
  Set(cell, std::string_view(writer.Text()));
}

void Storage::Set(StringCell cell, const DataWriter& writer) { Set(cell, std::string_view(writer.Text())); }

// For a missing cell the record gets a parser already at its end, so LoadFromText decides what
// that means.
void Storage::Get(StringCell cell, IReadableData& record) {
  Parser parser(Get(cell));
  record.LoadFromText(parser);
}

// --- Folders and files -----------------------------------------------------------------------------

std::string Storage::DataPath() {
  if (Current().userDataFolder.empty()) {
    throw std::logic_error("Storage has no data folder; call Storage::SetFolders first");
  }
  // The trailing slash lets callers append a relative name directly.
  return (Current().userDataFolder / "Data").string() + "/";
}

std::string Storage::StreamingPath() {
  if (Current().packedFolder.empty()) {
    throw std::logic_error("Storage has no packed folder; call Storage::SetFolders first");
  }
  return Current().packedFolder.string() + "/";
}

void Storage::CheckName(std::string_view name) {
  std::filesystem::path path{std::string(name)};
  bool escapes = name.empty() || path.is_absolute();
  // Compares whole path components: "a/../b" is refused, while "a..b" passes.
  for (const auto& part : path) escapes = escapes || part == "..";
  if (escapes) throw StorageError("the file name \"" + std::string(name) + "\" would leave the data folder");
}

// The extension is appended, not substituted, so "a.b" becomes "a.b.txt".
std::filesystem::path Storage::TxtPath(std::string_view name) {
  CheckName(name);
  return DataPath() + std::string(name) + ".txt";
}

std::filesystem::path Storage::BinPath(std::string_view name) {
  CheckName(name);
  return DataPath() + std::string(name) + ".bin";
}

void Storage::CreateStructure() {
  engine::FileSystem::CreateFolders(DataPath());
  // Saves interrupted by a crash or a kill may have left their temporary files; a minute is far
  // longer than any save takes, so another running game's save is never taken for one.
  engine::FileSystem::RemoveStaleTemporaries(DataPath(), std::chrono::minutes(1));
}

void Storage::CreatePath(std::string_view relative) {
  CheckName(relative);
  engine::FileSystem::CreateFolders(DataPath() + std::string(relative));
}

std::string Storage::GetFileContent(std::string_view name) { return engine::FileSystem::ReadText(TxtPath(name)); }

Parser Storage::LoadFile(std::string_view name) { return Parser(GetFileContent(name)); }

// A name may contain subfolders, so the parent folder is created before the write.
void Storage::SaveFile(std::string_view name, std::string_view content) {
  std::filesystem::path path = TxtPath(name);
  engine::FileSystem::CreateFolders(path.parent_path());
  engine::FileSystem::WriteTextAtomically(path, content);
}

void Storage::DeleteTxtFile(std::string_view name) { engine::FileSystem::Remove(TxtPath(name)); }

void Storage::SaveBinaryFile(std::string_view name, std::span<const uint8_t> bytes) {
  std::filesystem::path path = BinPath(name);
  engine::FileSystem::CreateFolders(path.parent_path());
  engine::FileSystem::WriteBytesAtomically(path, bytes);
}

// The packed copy is consulted only while the data folder lacks the file; after that the local
// copy is the one read.
std::vector<uint8_t> Storage::ReadBinaryFile(std::string_view name) {
  std::filesystem::path path = BinPath(name);
  if (!engine::FileSystem::Exists(path)) UnpackStreamingAsset(path, std::string(name) + ".bin");
  return engine::FileSystem::ReadBytes(path);
}

// Unlike ReadBinaryFile, this has no fallback to the packed folder, so a missing file raises the
// error from ReadBytes.
std::vector<uint8_t> Storage::ConvertFileToBytesArray(std::string_view name) {
  return engine::FileSystem::ReadBytes(BinPath(name));
}

// The packed file is read completely before the destination is touched, so a failed read leaves an
// existing destination as it was. Only fileName is checked; destinationPath is used as given.
void Storage::UnpackStreamingAsset(const std::filesystem::path& destinationPath, std::string_view fileName) {
  CheckName(fileName);
  std::vector<uint8_t> bytes;
  try {
    bytes = engine::FileSystem::ReadBytes(StreamingPath() + std::string(fileName));
  } catch (const engine::FileError& error) {
    // Adds context to the message and carries the not-found flag over, so callers can still tell a
    // missing file from an unreadable one.
    throw engine::FileError(std::string("cannot unpack the packed file: ") + error.what(), error.NotFound());
  }
  // A bare file name has no parent, and then there is no folder to create.
  if (destinationPath.has_parent_path()) engine::FileSystem::CreateFolders(destinationPath.parent_path());
  engine::FileSystem::WriteBytesAtomically(destinationPath, bytes);
}

// Copies on every call, replacing whatever is at path, and returns that same path.
std::filesystem::path Storage::GetStreamingAssetPath(const std::filesystem::path& path, std::string_view name) {
  UnpackStreamingAsset(path, name);
  return path;
}

}  // namespace vk::game
