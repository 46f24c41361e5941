// Writing a ghost file in the layout the runtime's own serializer produces for this graph: objects
// breadth-first from the root, ids from one counter starting at 1 (libraries included), full class
// records with member types for the first object of each class and ClassWithId for later samples.

#include <array>

#include "game/ghost/ghost_file.h"
#include "game/ghost/nrbf_document.h"
#include "game/ghost/nrbf_writer.h"

namespace vk::game {
namespace {

using namespace nrbf;

// ToBytes writes these names once, with the first sample, and then bare values, so the value list
// there must keep this order.
constexpr std::array<std::string_view, 8> dataMembers = {"posX", "posY", "posZ", "rotX",
                                                         "rotY", "rotZ", "rotW", "wheelY"};

// The queue's array grows 0, 4, 8, 16, ... as the runtime's queue does, and always keeps room for N.
int32_t ArrayLength(size_t samples) {
  // Five samples give 8 slots, and exactly four give 4 with none spare.
  if (samples == 0) return 0;
  size_t length = 4;
  while (length < samples) length *= 2;
  return static_cast<int32_t>(length);
}

}  // namespace

std::vector<uint8_t> GhostFile::ToBytes() const {
  // This limit keeps the array length and the sample ids within int32_t.
  if (route.size() > static_cast<size_t>(1) << 28) throw GhostFileError("too many samples to write", "", 0);
  NrbfWriter out;
  // A sample after the first takes 1 + 4 + 4 + 32 = 41 bytes: record kind, two ids and eight
  // floats.
  out.Bytes().reserve(1024 + route.size() * 41);
  // Ids are handed out before anything is written, because references precede the objects they
  // name. With a car id the text gets 7 and the samples start at 8; without one they start at 7.
  int32_t nextId = 1;
  const int32_t rootId = nextId++;
  const int32_t gameLibraryId = nextId++;
  const int32_t systemLibraryId = nextId++;
  const int32_t queueId = nextId++;
  const int32_t carId = nextId++;
  const int32_t arrayId = nextId++;
  const int32_t carTextId = car.id ? nextId++ : 0;
  const int32_t firstSampleId = nextId;
  const int32_t length = ArrayLength(route.size());
  const auto size = static_cast<int32_t>(route.size());

  out.U8(SerializationHeader);
  out.I32(rootId);
  out.I32(-1);
  out.I32(1);
  out.I32(0);
  // Libraries come before the classes that refer to them by id.
  out.U8(BinaryLibrary);
  out.I32(gameLibraryId);
  out.Text(gameLibrary);
  out.U8(BinaryLibrary);
  out.I32(systemLibraryId);
  out.Text(systemLibrary);

  // Ghost+File
  out.U8(ClassWithMembersAndTypes);
  out.I32(rootId);
  out.Text(fileClass);
  out.I32(4);
  for (std::string_view name : {"route", "timeScale", "speedScale", "car"}) out.Text(name);
  // All the type bytes come first, then the extra details of each type in the same order: class
  // name and library for the two objects, the primitive type for the two floats.
  for (uint8_t type : {Class, Primitive, Primitive, Class}) out.U8(type);
  out.Text(queueClass);
  out.I32(systemLibraryId);
  out.U8(Single);
  out.U8(Single);
  out.Text(carClass);
  out.I32(gameLibraryId);
  // The line before completes the car's type; this one is the library of the root class itself.
  out.I32(gameLibraryId);
  out.U8(MemberReference);
  out.I32(queueId);
  out.F32(timeScale);
  out.F32(speedScale);
  out.U8(MemberReference);
  out.I32(carId);

  // The queue
  out.U8(ClassWithMembersAndTypes);
  out.I32(queueId);
  out.Text(queueClass);
  out.I32(5);
  for (std::string_view name : {"_array", "_head", "_tail", "_size", "_version"}) out.Text(name);
  for (uint8_t type : {Class, Primitive, Primitive, Primitive, Primitive}) out.U8(type);
  out.Text("Ghost+Data[]");
  out.I32(gameLibraryId);
  for (int i = 0; i < 4; ++i) out.U8(Int32);
  out.I32(systemLibraryId);
  out.U8(MemberReference);
  out.I32(arrayId);
  out.I32(0);                              // _head
  // The next free slot: 5 samples in 8 slots give 5, while a full array wraps to 0. The test
  // avoids a division by zero for an empty route.
  out.I32(length == 0 ? 0 : size % length);  // _tail
  out.I32(size);                           // _size
  out.I32(size);                           // _version

  // Ghost+File+Car
  out.U8(ClassWithMembersAndTypes);
  out.I32(carId);
  out.Text(carClass);
  out.I32(2);
  out.Text("id");
  out.Text("upgrade");
  out.U8(String);
  out.U8(Primitive);
  out.U8(Int32);
  out.I32(gameLibraryId);
  // The text is written in place with its own id. A null id takes no number from the counter.
  if (car.id) {
    out.U8(BinaryObjectString);
    out.I32(carTextId);
    out.Text(*car.id);
  } else {
    out.U8(ObjectNull);
  }
  out.I32(car.upgrade);

  // The ring buffer: samples from index 0, then the empty slots as null runs.
  out.U8(BinaryArray);
  out.I32(arrayId);
  out.U8(SingleArray);
  out.I32(1);
  out.I32(length);
  out.U8(Class);
  out.Text(dataClass);
  out.I32(gameLibraryId);
  // All references come before the samples, and sample i must later carry the id firstSampleId +
  // i.
  for (int32_t i = 0; i < size; ++i) {
    out.U8(MemberReference);
    out.I32(firstSampleId + i);
  }
  // The record depends on the run's length: 3 samples in 4 slots leave one null, 257 in 512 leave
  // 255, which still fits the one-byte count, and 513 in 1024 leave 511, which needs the wide one.
  // A full array writes nothing.
  int32_t nulls = length - size;
  if (nulls == 1) {
    out.U8(ObjectNull);
  } else if (nulls > 1 && nulls < 256) {
    out.U8(ObjectNullMultiple256);
    out.U8(static_cast<uint8_t>(nulls));
  } else if (nulls >= 256) {
    out.U8(ObjectNullMultiple);
    out.I32(nulls);
  }

  // Only the first sample spells out the class; the others name its id as the source of their
  // layout. An empty route writes no sample class at all.
  for (int32_t i = 0; i < size; ++i) {
    const GhostData& sample = route[static_cast<size_t>(i)];
    if (i == 0) {
      out.U8(ClassWithMembersAndTypes);
      out.I32(firstSampleId);
      out.Text(dataClass);
      out.I32(8);
      for (std::string_view name : dataMembers) out.Text(name);
      for (int k = 0; k < 8; ++k) out.U8(Primitive);
      for (int k = 0; k < 8; ++k) out.U8(Single);
      out.I32(gameLibraryId);
    } else {
      out.U8(ClassWithId);
      out.I32(firstSampleId + i);
      out.I32(firstSampleId);
    }
    for (float value : {sample.posX, sample.posY, sample.posZ, sample.rotX, sample.rotY, sample.rotZ, sample.rotW,
                        sample.wheelY}) {
      out.F32(value);
    }
  }
  out.U8(MessageEnd);
  // The buffer is moved out, so the writer must not be used after this.
  return std::move(out.Bytes());
}

std::string GhostFile::GetFileName(bool buildIn, std::string_view mapName) {
  return std::string("CarGhost/") + (buildIn ? "BuildIn" : "Your") + "/" + std::string(mapName);
}

// Only type 0 gives D, and any section outside 0 to 2, negatives included, gives F: "Hill" with
// type 0 and section 1 is "HillDB", with type 1 and section 7 "HillUF".
std::string GhostFile::MapName(std::string_view mapAssetName, int mapType, int mapSection) {
  static constexpr char sections[] = {'A', 'B', 'C', 'F'};
  std::string name(mapAssetName);
  name += mapType == 0 ? 'D' : 'U';
  name += sections[mapSection >= 0 && mapSection < 3 ? mapSection : 3];
  return name;
}

}  // namespace vk::game
