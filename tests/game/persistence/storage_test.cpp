/*
 * Checks how Storage maps its cells to keys in a preference store and its named files to folders.
 * Byte cells share 32-bit words, four to a word, and boolean cells share the bits of one word;
 * separate mask words record which of them were ever set. Integer and text cells have a key of
 * their own and count as set once that key exists. Text and binary files go under the data folder,
 * and binary files are fetched from the packed folder when they are absent there. The fixture
 * installs a new store and new folders before each test, so an unset cell can be relied on at the
 * start.
 */
#include "game/persistence/storage.h"

#include <gtest/gtest.h>

#include "engine/platform/file_system.h"
#include "storage_fixture.h"

namespace vk::game {
namespace {

using StorageTest = testing::StorageFixture;

// Keys and bit positions are the saved format, so a change to any row here means that values
// already stored are no longer found. For example, Camera set to 0x5A stores 0x5A00 under y0 and
// sets bit 1, the value 2, in iy0.
TEST_F(StorageTest, EveryCellUsesItsDocumentedKeyAndBits) {
  struct Case {
    ByteCell cell;
    const char* key;
    // Distance in bits of the cell's byte from the low end of its word.
    int shift;
    // Bit number in the mask iy0, which serves the byte cells of all three words.
    int issetBit;
  };
  const Case cases[] = {
      {ByteCell::LeftDailyRewards, "y0", 0, 0}, {ByteCell::Camera, "y0", 8, 1},
      {ByteCell::CarGhost, "y0", 16, 2},        {ByteCell::Control, "y0", 24, 3},
      {ByteCell::Music, "y1", 0, 4},            {ByteCell::MeasureUnit, "y1", 8, 5},
      {ByteCell::Blur, "y1", 16, 6},            {ByteCell::AppVersion, "y1", 24, 7},
      {ByteCell::QualitySettings, "y2", 0, 8},  {ByteCell::ScreenResolution, "y2", 8, 9},
      {ByteCell::Physics, "y2", 16, 10},
  };
  for (const Case& c : cases) {
    // A new store for each case leaves one byte and one mask bit set, so whole words can be
    // compared.
    Storage::SetStore(std::make_unique<engine::MemoryPreferenceStore>());
    Storage::Set(c.cell, uint8_t{0x5A});
    // The store is fetched anew here because the fixture's pointer refers to the one that was just
    // replaced.
    auto& stored = Storage::Store();
    EXPECT_EQ(static_cast<uint32_t>(stored.GetInt(c.key)), 0x5Au << c.shift) << c.key;
    EXPECT_EQ(stored.GetInt("iy0"), 1 << c.issetBit) << c.key;
  }
  for (int n = 0; n < 4; ++n) {
    Storage::SetStore(std::make_unique<engine::MemoryPreferenceStore>());
    Storage::Set(static_cast<BoolCell>(n), true);
    // Value and mask use the same bit number, in two different words.
    EXPECT_EQ(Storage::Store().GetInt("b0"), 1 << n);
    EXPECT_EQ(Storage::Store().GetInt("ib0"), 1 << n);
  }
  Storage::Set(IntCell::Exp, 77);
  Storage::Set(StringCell::Cars, "x");
  EXPECT_EQ(Storage::Store().GetInt("i2"), 77);
  EXPECT_EQ(Storage::Store().GetString("s5"), "x");
}

TEST_F(StorageTest, ByteCellsSharingAWordStayApart) {
  Storage::Set(ByteCell::LeftDailyRewards, uint8_t{3});
  Storage::Set(ByteCell::CarGhost, uint8_t{4});
  Storage::Set(ByteCell::Control, uint8_t{200});
  // Camera's byte lies between two bytes written earlier. The word must become 0xC8040103, which
  // holds 200, 4, 1 and 3 from the top byte down.
  Storage::Set(ByteCell::Camera, uint8_t{1});
  EXPECT_EQ(Storage::Get(ByteCell::LeftDailyRewards), 3);
  EXPECT_EQ(Storage::Get(ByteCell::CarGhost), 4);
  EXPECT_EQ(Storage::Get(ByteCell::Control), 200);
  EXPECT_EQ(Storage::Get(ByteCell::Camera), 1);
  // 200 sets bit 31: the stored word is negative and still reads back.
  EXPECT_LT(store->GetInt("y0"), 0);
  // Writing 0 shows that the old byte is cleared first; merely adding bits would leave the 1 in
  // place.
  Storage::Set(ByteCell::Camera, uint8_t{0});
  EXPECT_EQ(Storage::Get(ByteCell::Control), 200);
  EXPECT_EQ(Storage::Get(ByteCell::Camera), 0);
}

TEST_F(StorageTest, TypedByteWritesKeepTheLowEightBits) {
  Storage::Set(ByteCell::Music, 300);
  // Only the low byte is kept: 300 - 256 = 44.
  EXPECT_EQ(Storage::Get(ByteCell::Music), 44);
  Storage::Set(ByteCell::Blur, -1);
  // The byte comes back unsigned, so -1 is not recovered even when an int is asked for.
  EXPECT_EQ(Storage::Get<int>(ByteCell::Blur), 255);
  EXPECT_EQ(Storage::Get(ByteCell::Physics, 9), 9);
  enum class Unit : uint8_t { KM, Mile };
  Storage::Set(ByteCell::MeasureUnit, Unit::Mile);
  EXPECT_EQ(Storage::Get<Unit>(ByteCell::MeasureUnit, Unit::KM), Unit::Mile);
}

// A stored false or 0 has the same value bits as a cell never written. The mask bit tells them
// apart, and the caller's default applies only while that bit is clear.
TEST_F(StorageTest, IsSetDecidesTheDefaultNotTheStoredBits) {
  EXPECT_FALSE(Storage::IsSet(BoolCell::FPSLimit));
  EXPECT_TRUE(Storage::Get(BoolCell::FPSLimit, true));
  Storage::Set(BoolCell::FPSLimit, false);
  EXPECT_TRUE(Storage::IsSet(BoolCell::FPSLimit));
  EXPECT_FALSE(Storage::Get(BoolCell::FPSLimit, true));
  EXPECT_FALSE(Storage::IsSet(ByteCell::CarGhost));
  EXPECT_EQ(Storage::Get(ByteCell::CarGhost, uint8_t{3}), 3);
  Storage::Set(ByteCell::CarGhost, uint8_t{0});
  EXPECT_EQ(Storage::Get(ByteCell::CarGhost, uint8_t{3}), 0);
  // Another cell of the same word is not set by it.
  EXPECT_FALSE(Storage::IsSet(ByteCell::Control));
}

TEST_F(StorageTest, IntegerAndTextCellsAreSetByPresence) {
  EXPECT_EQ(Storage::Get(IntCell::Cash), 0);
  EXPECT_FALSE(Storage::IsSet(IntCell::Cash));
  // Writing 0 still creates the key, so the cell counts as set although its value equals the
  // default.
  Storage::Set(IntCell::Cash, 0);
  EXPECT_TRUE(Storage::IsSet(IntCell::Cash));
  EXPECT_EQ(Storage::Get(IntCell::Exp, 5), 5);
  // An unset cell counts from 0, and the result is the value after the increment.
  EXPECT_EQ(Storage::Increment(IntCell::RunId), 1);
  EXPECT_EQ(Storage::Increment(IntCell::RunId), 2);
  EXPECT_EQ(Storage::Get(StringCell::LastPlayed, "never"), "never");
  Storage::Set(StringCell::LastPlayed, "");
  EXPECT_TRUE(Storage::IsSet(StringCell::LastPlayed));
  // An empty text that was stored is returned as it is and does not fall back to the default.
  EXPECT_EQ(Storage::Get(StringCell::LastPlayed, "never"), "");
}

TEST_F(StorageTest, ExpectValueWritesOnlyWhenDifferent) {
  // An unset cell compares as false, so this matches and nothing is written; the cell stays unset.
  EXPECT_TRUE(Storage::ExpectValue(BoolCell::VideoTutorialShown, false));
  EXPECT_FALSE(Storage::IsSet(BoolCell::VideoTutorialShown));
  // On a mismatch the expected value is stored and false is returned, so the same question asked
  // again gives true, as the text cell shows.
  EXPECT_FALSE(Storage::ExpectValue(BoolCell::VideoTutorialShown, true));
  EXPECT_TRUE(Storage::Get(BoolCell::VideoTutorialShown));
  EXPECT_FALSE(Storage::ExpectValue(StringCell::LastPlayed, "2024-01-02"));
  EXPECT_TRUE(Storage::ExpectValue(StringCell::LastPlayed, "2024-01-02"));
}

TEST_F(StorageTest, TextListsSplitAtEveryDelimiter) {
  struct Case {
    const char* stored;
    std::vector<std::string> parts;
  };
  // Empty parts are kept, so one delimiter alone gives two of them. A text that is empty or only
  // white space gives no parts at all, not one blank part.
  const Case cases[] = {
      {"a;b", {"a", "b"}}, {"a;;b", {"a", "", "b"}}, {";", {"", ""}}, {"", {}}, {"  \t", {}},
  };
  for (const Case& c : cases) {
    Storage::Set(StringCell::OwnedSkins, c.stored);
    EXPECT_EQ(Storage::GetArray(StringCell::OwnedSkins), c.parts) << c.stored;
  }
  EXPECT_TRUE(Storage::GetArray(StringCell::GhostTime).empty());
  Storage::Set(StringCell::OwnedSkins, std::vector<std::string>{"x", "", "y"});
  // The parts are joined with the same delimiter, and the empty middle part survives as two
  // delimiters in a row.
  EXPECT_EQ(Storage::Get(StringCell::OwnedSkins), "x;;y");
}

struct Pair : IConvertibleToText {
  int32_t a = 0;
  float b = 0;
  void ToText(DataWriter& writer) const override {
    writer.Write(a);
    writer.Write(b);
  }
  void LoadFromText(Parser& parser) override {
    a = parser.Int();
    b = parser.Float();
  }
};

struct Named {
  std::string name;
  VK_TXT_FIELDS(Named, name)
};

TEST_F(StorageTest, TextCellsHoldRecords) {
  Pair pair;
  pair.a = -4;
  pair.b = 0.25f;
  // A record of this kind is stored as bare values, so only a type that reads them in the same
  // order can load it.
  Storage::Set(StringCell::GhostTime, pair);
  EXPECT_EQ(Storage::Get(StringCell::GhostTime), "-4 0.25 ");
  Pair back;
  Storage::Get(StringCell::GhostTime, back);
  EXPECT_EQ(back.a, -4);
  EXPECT_EQ(back.b, 0.25f);
  Storage::Set(StringCell::CarCustomisation, Named{"n"});
  // A record with named fields is stored as a block of names followed by a block of values.
  EXPECT_EQ(Storage::Get(StringCell::CarCustomisation), "{name }{\"n\" }");
  DataWriter writer;
  writer.Write(9);
  // A writer's text is stored as it stands, including the trailing space.
  Storage::Set(StringCell::CarCustomisation, writer);
  EXPECT_EQ(Storage::Get(StringCell::CarCustomisation), "9 ");
}

TEST_F(StorageTest, TextFilesLiveInDataPath) {
  EXPECT_EQ(Storage::DataPath(), (root / "user" / "Data").string() + "/");
  EXPECT_EQ(Storage::StreamingPath(), (root / "packed").string() + "/");
  Storage::CreateStructure();
  // Missing parent folders are created along with the last one.
  Storage::CreatePath("CarGhost/BuildIn");
  EXPECT_TRUE(std::filesystem::is_directory(root / "user" / "Data" / "CarGhost" / "BuildIn"));

  EXPECT_THROW(Storage::GetFileContent("notes"), engine::FileError);
  // The name carries no extension, as .txt is added, and the folder sub is created on the way.
  Storage::SaveFile("sub/notes", "first\nsecond");
  EXPECT_EQ(engine::FileSystem::ReadText(root / "user" / "Data" / "sub" / "notes.txt"), "first\nsecond");
  Parser parser = Storage::LoadFile("sub/notes");
  EXPECT_EQ(parser.Row(), "first");
  Storage::DeleteTxtFile("sub/notes");
  EXPECT_THROW(Storage::GetFileContent("sub/notes"), engine::FileError);

  Named named;
  // A missing file gives false here, where GetFileContent throws.
  EXPECT_FALSE(Storage::TryDeserializeTxt("named", named));
  Storage::SerializeToTxt("named", Named{"x"});
  EXPECT_TRUE(Storage::TryDeserializeTxt("named", named));
  EXPECT_EQ(named.name, "x");
  EXPECT_EQ(Storage::DeserializeTxt<Named>("named").name, "x");
}

TEST_F(StorageTest, NamesCannotLeaveTheDataFolder) {
  EXPECT_THROW(Storage::SaveFile("../escape", "x"), StorageError);
  EXPECT_THROW(Storage::SaveFile("/tmp/escape", "x"), StorageError);
  // The parent steps stand in the middle of this name: the first cancels CarGhost and the second
  // leaves the data folder. Reads are refused like writes.
  EXPECT_THROW(Storage::ReadBinaryFile("CarGhost/../../x"), StorageError);
}

// Storage needs only ToBytes and a static FromBytes from a binary type. FromBytes throws on empty
// data, so a missing file passed on as no bytes would raise a different error from the FileError
// expected below.
struct Blob {
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> ToBytes() const { return bytes; }
  static Blob FromBytes(std::span<const uint8_t> data) {
    if (data.empty()) throw std::runtime_error("empty blob");
    return Blob{{data.begin(), data.end()}};
  }
};

TEST_F(StorageTest, BinaryFilesAreCopiedFromThePackedFolderOnFirstUse) {
  engine::FileSystem::CreateFolders(root / "packed" / "CarGhost" / "BuildIn");
  // The packed folder has the same layout as the data folder, so one name finds the file in both.
  engine::FileSystem::WriteTextAtomically(root / "packed" / "CarGhost" / "BuildIn" / "MapDA.bin", "v1");
  Blob first = Storage::DeserializeFile<Blob>("CarGhost/BuildIn/MapDA");
  EXPECT_EQ(first.bytes, (std::vector<uint8_t>{'v', '1'}));
  EXPECT_TRUE(std::filesystem::exists(root / "user" / "Data" / "CarGhost" / "BuildIn" / "MapDA.bin"));
  // Once copied, the packed file is not consulted again.
  engine::FileSystem::WriteTextAtomically(root / "packed" / "CarGhost" / "BuildIn" / "MapDA.bin", "v2");
  // The packed file now holds v2, but the copy in the data folder still wins.
  EXPECT_EQ(Storage::DeserializeFile<Blob>("CarGhost/BuildIn/MapDA").bytes, first.bytes);

  EXPECT_THROW(Storage::DeserializeFile<Blob>("CarGhost/Your/None"), engine::FileError);
  EXPECT_THROW(Storage::ConvertFileToBytesArray("CarGhost/Your/None"), engine::FileError);
  Storage::SerializeToFile("CarGhost/Your/Mine", Blob{{1, 2, 3}});
  EXPECT_EQ(Storage::ConvertFileToBytesArray("CarGhost/Your/Mine"), (std::vector<uint8_t>{1, 2, 3}));
  // This call takes a full target path and a name with its extension. It copies straight from the
  // packed folder, hence v2 and not the older copy.
  EXPECT_EQ(Storage::GetStreamingAssetPath(root / "copy.bin", "CarGhost/BuildIn/MapDA.bin"), root / "copy.bin");
  EXPECT_EQ(engine::FileSystem::ReadText(root / "copy.bin"), "v2");
}

TEST_F(StorageTest, WithoutAStoreItIsAProgrammingError) {
  Storage::SetStore(nullptr);
  EXPECT_THROW(Storage::Get(IntCell::Cash), std::logic_error);
}

}  // namespace
}  // namespace vk::game
