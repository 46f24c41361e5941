/*
 * Pins down the binary form of a ghost file, a .NET binary serializer stream, from both sides. The
 * writer is checked byte by byte against a fixed layout and then by reading its output back. The
 * reader is fed streams from NrbfStreamBuilder that store the same data in other permitted ways,
 * and must return the same bits for each. It is then fed cut, foreign and damaged streams, and
 * must throw GhostFileError with the right reason and offset. The damage table relies on the
 * offsets of the two-sample stream, so a change of layout means updating both tests together.
 */
#include "game/ghost/ghost_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ghost_test_data.h"
#include "nrbf_stream_builder.h"

namespace vk::game {
namespace {

using testing::MakeGhost;
using testing::NrbfStreamBuilder;
using testing::SameBits;
using testing::StreamVariant;

// Returns the reader's message, or an empty string when the read succeeds, so a search for an
// expected text then fails as it should. Other exception types pass through and fail the test.
std::string ReadError(const std::vector<uint8_t>& bytes) {
  try {
    GhostFile::FromBytes(bytes);
  } catch (const GhostFileError& error) {
    return error.what();
  }
  return "";
}

// Copies the bytes because the values in the stream are not aligned. The caller must leave four
// bytes after the offset, and the host must be little-endian like the stream.
uint32_t I32At(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

TEST(GhostFileWriter, ProducesTheRuntimeSerializersLayout) {
  // Two samples in an array of four, car "car_82" with upgrade 1: the record boundaries of the
  // runtime serializer's output for this graph.
  std::vector<uint8_t> bytes = MakeGhost(2).ToBytes();
  ASSERT_EQ(bytes.size(), 0x362u);
  struct Mark {
    size_t offset;
    uint8_t record;
    // The 32-bit value right after the record type byte. For the header at offset 0 this is the id
    // of the root object.
    uint32_t id;
  };
  // Each offset is where the record before it ends. The header, for one, is a type byte and four
  // 32-bit integers, 1 + 16 = 17 bytes, so the next record starts at 0x0011.
  const Mark marks[] = {{0x0000, 0x00, 1}, {0x0011, 0x0C, 2}, {0x005D, 0x0C, 3}, {0x00AC, 0x05, 1},
                        {0x018B, 0x05, 4}, {0x0262, 0x05, 5}, {0x028C, 0x06, 7}, {0x029C, 0x07, 6},
                        {0x02C6, 0x05, 8}, {0x0338, 0x01, 9}};
  for (const Mark& mark : marks) {
    EXPECT_EQ(bytes[mark.offset], mark.record) << std::hex << mark.offset;
    EXPECT_EQ(I32At(bytes, mark.offset + 1), mark.id) << std::hex << mark.offset;
  }
  // This short record gives its own id, then the id of the record whose member list it shares.
  // Eight floats follow, so it takes 9 + 32 = 41 bytes and ends at 0x0361, where the end marker
  // stands.
  EXPECT_EQ(I32At(bytes, 0x0338 + 5), 8u);  // the second sample reuses the first one's layout
  EXPECT_EQ(bytes[0x0361], 0x0B);
  // The array's four slots: a reference to object 8, a reference to object 9, and a run of two
  // nulls.
  const uint8_t items[] = {0x09, 8, 0, 0, 0, 0x09, 9, 0, 0, 0, 0x0D, 2};
  EXPECT_EQ(std::memcmp(bytes.data() + 0x02BA, items, sizeof items), 0);
  // _head 0, _tail 2, _size 2 after the _array reference.
  EXPECT_EQ(I32At(bytes, 0x024D + 5), 0u);
  // The queue is a ring: _tail is the slot after the last sample, so with _head 0 and two samples
  // it equals _size.
  EXPECT_EQ(I32At(bytes, 0x024D + 9), 2u);
  EXPECT_EQ(I32At(bytes, 0x024D + 13), 2u);
  // timeScale 1.0 as raw bits right after the route reference.
  EXPECT_EQ(I32At(bytes, 0x0179 + 5), 0x3F800000u);
}

TEST(GhostFileWriter, NullRunsFillTheRestOfTheArray) {
  struct Case {
    int samples;
    size_t arrayLength;
  };
  // The counts sit on and around powers of two, so the array is sometimes full with no nulls to
  // write and sometimes has a run of them.
  for (const Case c : {Case{0, 0}, Case{3, 4}, Case{4, 4}, Case{5, 8}, Case{61, 64}, Case{1000, 1024}}) {
    GhostFile file = MakeGhost(c.samples);
    std::vector<uint8_t> bytes = file.ToBytes();
    EXPECT_TRUE(SameBits(GhostFile::FromBytes(bytes), file)) << c.samples;
  }
  // 300 samples leave 212 nulls (one ObjectNullMultiple256); 1025 leave 1023 (one ObjectNullMultiple).
  for (int samples : {300, 1025}) {
    // A run of 212 fits the one-byte count of the shorter record, while 1023 needs the four-byte
    // count.
    GhostFile file = MakeGhost(samples);
    EXPECT_TRUE(SameBits(GhostFile::FromBytes(file.ToBytes()), file)) << samples;
  }
}

TEST(GhostFileReader, ReadsEveryRecordVariant) {
  struct Case {
    const char* name;
    StreamVariant variant;
  };
  // Starts from the default variant and applies one change, so each case below lists only what
  // sets it apart.
  auto with = [](auto change) {
    StreamVariant v;
    change(v);
    return v;
  };
  const Case cases[] = {
      {"canonical", StreamVariant{}},
      {"core-library queue", with([](StreamVariant& v) { v.systemQueue = true; })},
      {"records without member types", with([](StreamVariant& v) { v.typed = false; })},
      {"untyped core-library queue", with([](StreamVariant& v) { v.typed = false, v.systemQueue = true; })},
      {"root last, references backward", with([](StreamVariant& v) { v.reverse = true; })},
      {"objects nested in place", with([](StreamVariant& v) { v.nested = true; })},
      {"nested and untyped", with([](StreamVariant& v) { v.nested = true, v.typed = false; })},
      {"single-object array", with([](StreamVariant& v) { v.singleObjectArray = true; })},
      {"full record for every sample", with([](StreamVariant& v) { v.reuseLayouts = false; })},
      {"car id by string reference", with([](StreamVariant& v) { v.stringReference = true; })},
      {"string reference, reversed", with([](StreamVariant& v) { v.stringReference = true, v.reverse = true; })},
      {"boxed floats", with([](StreamVariant& v) { v.boxedFloats = true; })},
      {"library inside member list", with([](StreamVariant& v) { v.librariesInside = true, v.typed = false; })},
      {"library just before use", with([](StreamVariant& v) { v.librariesInside = true; })},
      {"long length prefixes", with([](StreamVariant& v) { v.longLengths = true; })},
      {"trailing bytes", with([](StreamVariant& v) { v.trailingBytes = true; })},
      {"members in another order", with([](StreamVariant& v) { v.shuffledMembers = true; })},
      {"single nulls", with([](StreamVariant& v) { v.nulls = StreamVariant::Nulls::Single; })},
      {"one long null run", with([](StreamVariant& v) { v.nulls = StreamVariant::Nulls::RunInt; })},
      {"split null runs", with([](StreamVariant& v) { v.nulls = StreamVariant::Nulls::Split, v.capacity = 16; })},
      {"wrapped ring buffer", with([](StreamVariant& v) { v.head = 6, v.capacity = 8; })},
      {"wrapped, nulls before and after", with([](StreamVariant& v) { v.head = 13, v.capacity = 32; })},
      {"full array, head in the middle", with([](StreamVariant& v) { v.head = 2, v.capacity = 5; })},
      {"wrapped and nested", with([](StreamVariant& v) { v.head = 7, v.capacity = 8, v.nested = true; })},
  };
  // With five samples, head 6 and capacity 8, the samples lie in slots 6, 7, 0, 1 and 2, so the
  // reader has to follow the ring and not the array order.
  for (int samples : {0, 1, 5, 61}) {
    GhostFile file = MakeGhost(samples, static_cast<uint32_t>(samples) + 3);
    for (const Case& c : cases) {
      StreamVariant variant = c.variant;
      // A capacity too small for the samples is dropped along with its head. With 61 samples the
      // capacities of 5, 8, 16 and 32 all go, and those cases run with head 0.
      if (variant.capacity >= 0 && variant.capacity < samples) variant.capacity = -1, variant.head = 0;
      if (samples == 0) variant.head = 0;
      std::vector<uint8_t> bytes = NrbfStreamBuilder::Build(file, variant);
      // Caught here so that one refused variant is reported by name and the remaining ones still
      // run.
      try {
        EXPECT_TRUE(SameBits(GhostFile::FromBytes(bytes), file)) << c.name << ", " << samples << " samples";
      } catch (const GhostFileError& error) {
        ADD_FAILURE() << c.name << ", " << samples << " samples: " << error.what();
      }
    }
  }
}

TEST(GhostFileReader, ANullCarIdIsTolerated) {
  GhostFile file = MakeGhost(2);
  file.car.id.reset();
  EXPECT_TRUE(SameBits(GhostFile::FromBytes(file.ToBytes()), file));
  // The second stream has no member types, so the null reaches the reader by a different route
  // than in the writer's own output.
  EXPECT_TRUE(SameBits(GhostFile::FromBytes(NrbfStreamBuilder::Build(file, StreamVariant{.typed = false})), file));
}

TEST(GhostFileReader, RejectsEveryTruncation) {
  std::vector<uint8_t> bytes = MakeGhost(3).ToBytes();
  // The longest prefix lacks just the final end marker, so even a stream whose objects are all
  // complete is refused without it.
  for (size_t size = 0; size < bytes.size(); ++size) {
    std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_THROW(GhostFile::FromBytes(prefix), GhostFileError) << size;
  }
  // 0x2D0 falls ten bytes into the first sample's record at 0x02C6, so the message must speak of a
  // record cut short.
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 0x2D0);
  EXPECT_NE(ReadError(cut).find("ends inside"), std::string::npos) << ReadError(cut);
}

TEST(GhostFileReader, RejectsForeignStreams) {
  std::vector<std::vector<uint8_t>> foreign = {
      {},
      {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'},
      std::vector<uint8_t>(4096, 0),
      {'{', '"', 'a', '"', ':', '1', '}'},
  };
  // The block of zeros begins with the byte that marks a header record, so it has to be refused
  // for what follows that byte.
  for (const auto& bytes : foreign) EXPECT_THROW(GhostFile::FromBytes(bytes), GhostFileError);
}

// A canonical stream with one change, and where the reader must report it.
struct Damage {
  const char* name;
  // Changes the bytes in place, on a fresh copy for each case.
  std::function<void(std::vector<uint8_t>&)> apply;
  // A part of the expected message, not the whole of it.
  const char* message;
  // Where the blamed record starts, which need not be the changed byte: a wrong root id is written
  // at byte 1 but reported at 0.
  size_t offset;
};

TEST(GhostFileReader, NamesWhatIsWrongAndWhere) {
  // Offsets in the canonical two-sample stream (see the layout test).
  const Damage damages[] = {
      {"undefined record type", [](auto& b) { b[0x0262] = 0x13; }, "undefined record type", 0x0262},
      {"version 2.0", [](auto& b) { b[9] = 2; }, "version", 0},
      {"second header", [](auto& b) { b[0x0262] = 0x00; }, "second SerializationHeader", 0x0262},
      {"top-level null", [](auto& b) { b[0x0262] = 0x0A; }, "outside any object", 0x0262},
      {"remoting record", [](auto& b) { b[0x0262] = 0x15; }, "remoting", 0x0262},
      {"unknown metadata", [](auto& b) { b[0x0338 + 5] = 0x63; }, "no earlier class record", 0x0338},
      {"undefined library", [](auto& b) { b[0x0011 + 1] = 0x22; }, "library id 2 is not defined", 0x00AC},
      {"wrong root id", [](auto& b) { b[1] = 0x50; }, "root object id 80", 0},
      {"unresolved reference", [](auto& b) { b[0x02BA + 6] = 0x70; }, "object id 112", 0x02BF},
      {"null run overflows", [](auto& b) { b[0x02BA + 11] = 3; }, "overflows the array", 0x02C4},
      {"timeScale an Int32", [](auto& b) {
         // timeScale's PrimitiveType byte follows the route's ClassTypeInfo; Single (11) becomes Int32 (8),
         // which has the same size, so the stream still decodes and the graph check must catch it.
         b[0x0160] = 8;
       }, "not a Single", 0x00AC},
      {"bad UTF-8 in a name", [](auto& b) { b[0x00AC + 6] = 0xFF; }, "UTF-8", 0x00AC},
      {"duplicate object id", [](auto& b) { b[0x0338 + 1] = 8; }, "used twice", 0x0338},
      {"size beyond the array", [](auto& b) { b[0x024D + 13] = 5; }, "_size 5", 0x018B},
      {"head beyond the array", [](auto& b) { b[0x024D + 5] = 4; }, "_head 4", 0x018B},
      {"null inside the window", [](auto& b) { b[0x024D + 5] = 1; }, "slot 2 inside the queue's window is null", 0x029C},
      {"wrong root class", [](auto& b) { b[0x00AC + 6 + 5] = 'X'; }, "the root object is of class GhostXFile", 0x00AC},
  };
  std::vector<uint8_t> canonical = MakeGhost(2).ToBytes();
  for (const Damage& damage : damages) {
    std::vector<uint8_t> bytes = canonical;
    damage.apply(bytes);
    try {
      GhostFile::FromBytes(bytes);
      // Without this line, damage that goes unnoticed would let the case pass.
      ADD_FAILURE() << damage.name << ": read without error";
    } catch (const GhostFileError& error) {
      EXPECT_NE(std::string(error.what()).find(damage.message), std::string::npos) << damage.name << ": " << error.what();
      EXPECT_EQ(error.Offset(), damage.offset) << damage.name << ": " << error.what();
    }
  }
}

TEST(GhostFileReader, StaysBoundedOnHostileStreams) {
  // Records nested far beyond any real file.
  std::vector<uint8_t> deep = {0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0};
  auto i32 = [&](int32_t v) {
    for (int i = 0; i < 4; ++i) deep.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // The member value of each record is the next record, so every round goes one level deeper. A
  // hundred levels pass the limit of 64, and the reader must stop there before it meets the end of
  // the data.
  for (int level = 0; level < 100; ++level) {
    deep.push_back(0x04);  // SystemClassWithMembersAndTypes "N" { o: Object }
    i32(100 + level);
    deep.push_back(1);
    deep.push_back('N');
    i32(1);
    deep.push_back(1);
    deep.push_back('o');
    deep.push_back(0x02);
  }
  EXPECT_NE(ReadError(deep).find("nested more than 64 deep"), std::string::npos) << ReadError(deep);

  // A huge null run claimed by a few bytes must fail on the window, not exhaust memory.
  StreamVariant hugeRun{.nulls = StreamVariant::Nulls::RunInt, .capacity = 2000000000};
  std::vector<uint8_t> huge = NrbfStreamBuilder::Build(MakeGhost(1), hugeRun);
  // The array claims 2000000000 slots for one sample, yet the read must succeed and give back just
  // that sample.
  EXPECT_TRUE(SameBits(GhostFile::FromBytes(huge), MakeGhost(1)));
}

TEST(GhostFile, FileNamesFollowTheMapSelection) {
  // The two numbers become letters at the end of the map name: 0 and 1 give D and U for the first,
  // and 0, 1 and 3 give A, B and F for the second. The flag picks the folder.
  EXPECT_EQ(GhostFile::GetFileName(false, GhostFile::MapName("N", 1, 1)), "CarGhost/Your/NUB");
  EXPECT_EQ(GhostFile::GetFileName(true, GhostFile::MapName("Pass", 0, 3)), "CarGhost/BuildIn/PassDF");
  EXPECT_EQ(GhostFile::MapName("M", 0, 0), "MDA");
}

}  // namespace
}  // namespace vk::game
