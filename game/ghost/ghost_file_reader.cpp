// Reading a ghost file: decode the stream, then walk the graph from the root and check every class,
// member and type the game relies on.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "game/ghost/ghost_file.h"
#include "game/ghost/nrbf_reader.h"

namespace vk::game {
namespace {

using namespace nrbf;

// These lists serve as sets when a class is checked. Only the order of dataMembers matters
// further, because SampleOrder and ReadSample number the sample's fields by it.
constexpr std::array<std::string_view, 4> fileMembers = {"route", "timeScale", "speedScale", "car"};
constexpr std::array<std::string_view, 2> carMembers = {"id", "upgrade"};
constexpr std::array<std::string_view, 5> queueMembers = {"_array", "_head", "_tail", "_size", "_version"};
constexpr std::array<std::string_view, 8> dataMembers = {"posX", "posY", "posZ", "rotX",
                                                         "rotY", "rotZ", "rotW", "wheelY"};

NrbfMemberType PrimitiveMember(uint8_t type) { return NrbfMemberType{Primitive, type, {}}; }
NrbfMemberType ReferenceMember(uint8_t binaryType) { return NrbfMemberType{binaryType, 0, {}}; }

// Compares as sets, so a writer may list members in any order. With equal counts and distinct
// expected names, a duplicate shows up as a missing name: "id", "id" fails because "upgrade" is
// not found.
template <size_t N>
bool SameMembers(std::span<const std::string_view> names, const std::array<std::string_view, N>& expected) {
  if (names.size() != N) return false;
  for (std::string_view name : expected) {
    if (std::find(names.begin(), names.end(), name) == names.end()) return false;
  }
  return true;
}

// Member types of the graph's classes for records written without them.
std::optional<std::vector<NrbfMemberType>> GhostSchema(std::string_view className,
                                                       std::span<const std::string_view> names) {
  // The types are returned in the order of the names given, not in the order of the lists above,
  // because each type describes the member at the same position.
  std::vector<NrbfMemberType> types;
  types.reserve(names.size());
  if (className == GhostFile::fileClass && SameMembers(names, fileMembers)) {
    for (std::string_view name : names) {
      bool reference = name == "route" || name == "car";
      types.push_back(reference ? ReferenceMember(Class) : PrimitiveMember(Single));
    }
    return types;
  }
  if (className == GhostFile::carClass && SameMembers(names, carMembers)) {
    for (std::string_view name : names) types.push_back(name == "id" ? ReferenceMember(String) : PrimitiveMember(Int32));
    return types;
  }
  if (className == GhostFile::dataClass && SameMembers(names, dataMembers)) {
    types.assign(names.size(), PrimitiveMember(Single));
    return types;
  }
  // The queue is known by its members whatever its (generic, runtime-specific) class name.
  if (SameMembers(names, queueMembers)) {
    for (std::string_view name : names) types.push_back(name == "_array" ? ReferenceMember(Object) : PrimitiveMember(Int32));
    return types;
  }
  // A class outside the ghost graph gets no types from here.
  return std::nullopt;
}

// Walks the decoded graph from the root and copies it into a GhostFile. Each object goes through
// ExpectClass before its members are looked up, and any mismatch throws an error that carries the
// record kind and offset of the object concerned.
class GraphReader {
 public:
  explicit GraphReader(const NrbfDocument& doc) : doc(doc) {}

  GhostFile Read() {
    const NrbfObject* root = doc.Find(doc.rootId);
    if (!root) {
      throw GhostFileError("the root object id " + std::to_string(doc.rootId) + " is not in the stream",
                           "SerializationHeader", 0);
    }
    ExpectClass(*root, GhostFile::fileClass, fileMembers, "the root object");
    GhostFile file;
    file.timeScale = Member(*root, "timeScale", Single).AsSingle();
    file.speedScale = Member(*root, "speedScale", Single).AsSingle();
    file.car = ReadCar(Referenced(*root, "car"));
    file.route = ReadRoute(Referenced(*root, "route"));
    return file;
  }

 private:
  [[noreturn]] static void Fail(const NrbfObject& object, const std::string& what) {
    throw GhostFileError(what, RecordTypeName(object.recordType), object.offset);
  }

  template <size_t N>
  void ExpectClass(const NrbfObject& object, std::string_view name, const std::array<std::string_view, N>& members,
                   const char* role) const {
    if (object.kind != NrbfObject::Kind::Class) Fail(object, std::string(role) + " is not a class instance");
    const NrbfLayout& layout = doc.Layout(object);
    // An empty name skips this test. ReadRoute relies on that, since the queue is recognised by
    // its members alone.
    if (!name.empty() && layout.name != name) {
      Fail(object, std::string(role) + " is of class " + std::string(layout.name) + ", not " + std::string(name));
    }
    if (!SameMembers(layout.memberNames, members)) {
      Fail(object, std::string(role) + " (class " + std::string(layout.name) + ") has other members than expected");
    }
  }

  // A missing name would give an index one past the last member, so call this only after
  // ExpectClass has confirmed the names.
  size_t MemberIndex(const NrbfObject& object, std::string_view name) const {
    const auto& names = doc.Layout(object).memberNames;
    return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
  }

  // Both the kind and the exact primitive type must match; nothing is converted. The message knows
  // two types because callers ask for Single or Int32 only.
  NrbfValue Member(const NrbfObject& object, std::string_view name, uint8_t primitiveType) const {
    NrbfValue value = doc.Member(object, MemberIndex(object, name));
    if (value.kind != NrbfValue::Kind::Primitive || value.primitiveType != primitiveType) {
      Fail(object, "the member " + std::string(name) + " is not " + (primitiveType == Single ? "a Single" : "an Int32"));
    }
    return value;
  }

  // For members that must be present: a null here is an error, unlike the car id, which ReadCar
  // resolves itself.
  const NrbfObject& Referenced(const NrbfObject& object, std::string_view name) const {
    const NrbfObject* target = doc.Target(doc.Member(object, MemberIndex(object, name)));
    if (!target) Fail(object, "the member " + std::string(name) + " is null");
    return *target;
  }

  GhostFile::Car ReadCar(const NrbfObject& car) const {
    ExpectClass(car, GhostFile::carClass, carMembers, "the car");
    GhostFile::Car result;
    NrbfValue id = doc.Member(car, MemberIndex(car, "id"));
    if (id.kind == NrbfValue::Kind::Primitive) Fail(car, "the car id is not a string");
    // A null id has no target, which leaves result.id empty instead of failing.
    if (const NrbfObject* text = doc.Target(id)) {
      if (text->kind != NrbfObject::Kind::String) Fail(car, "the car id is not a string");
      result.id = std::string(text->text);
    }
    result.upgrade = Member(car, "upgrade", Int32).AsInt32();
    return result;
  }

  // The queue is a ring buffer: _size samples starting at _head and wrapping at the end of _array.
  // The route comes out oldest first, wherever the window lies.
  std::vector<GhostData> ReadRoute(const NrbfObject& queue) const {
    ExpectClass(queue, std::string_view(), queueMembers, "the route queue");
    const NrbfObject& array = Referenced(queue, "_array");
    int32_t head = Member(queue, "_head", Int32).AsInt32();
    int32_t size = Member(queue, "_size", Int32).AsInt32();
    // These two do not affect the route; they are read only so that a wrong type is reported.
    Member(queue, "_tail", Int32);
    Member(queue, "_version", Int32);

    bool singleDimension = array.kind == NrbfObject::Kind::Array &&
                           ((array.recordType == BinaryArray && array.arrayType == SingleArray && array.rank == 1 &&
                             (array.element.binaryType == Class || array.element.binaryType == SystemClass ||
                              array.element.binaryType == Object)) ||
                            array.recordType == ArraySingleObject);
    if (!singleDimension) Fail(array, "the queue's _array is not a one-dimensional, zero-based array of objects");
    int64_t length = array.length;
    if (size < 0 || size > length) Fail(queue, "the queue's _size " + std::to_string(size) + " is outside 0.." + std::to_string(length));
    // An empty array allows only _head 0. Its _size is then 0 as well, so the loop below never
    // divides by a zero length.
    if (length == 0 ? head != 0 : (head < 0 || head >= length)) {
      Fail(queue, "the queue's _head " + std::to_string(head) + " is outside the array of " + std::to_string(length));
    }

    // Non-null slots in array order; null runs stand for several slots.
    std::vector<std::pair<int64_t, const NrbfValue*>> slots;
    // One null run can cover many slots, so the array length alone may be far larger than the
    // number of values to hold.
    slots.reserve(static_cast<size_t>(std::min<int64_t>(length, array.valueCount)));
    int64_t slot = 0;
    for (const NrbfValue& item : doc.Values(array)) {
      if (item.kind == NrbfValue::Kind::Null) {
        // For two samples followed by a null run of 2, the slots are 0 and 1 and the counter ends
        // at 4.
        slot += item.count;
      } else {
        slots.emplace_back(slot++, &item);
      }
    }

    std::vector<GhostData> route;
    route.reserve(static_cast<size_t>(size));
    // Finds the first filled slot at or after _head. The list is already sorted because slots are
    // numbered in array order; the null pointer only completes the search key and is not compared.
    auto next = std::lower_bound(slots.begin(), slots.end(), std::pair<int64_t, const NrbfValue*>{head, nullptr},
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
    // With length 4, _head 3 and _size 3 the expected slots are 3, 0 and 1. On reaching slot 0 the
    // iterator returns to the start of the list. A null inside the window shows as a jump: after
    // slot 1 the next filled slot is 3 where 2 was expected. Nulls outside the window do no harm.
    for (int64_t k = 0; k < size; ++k) {
      int64_t expected = (head + k) % length;
      if (expected == 0 && k > 0) next = slots.begin();
      if (next == slots.end() || next->first != expected) {
        Fail(array, "slot " + std::to_string(expected) + " inside the queue's window is null");
      }
      route.push_back(ReadSample(*next->second, array));
      ++next;
    }
    return route;
  }

  GhostData ReadSample(const NrbfValue& item, const NrbfObject& array) const {
    if (item.kind == NrbfValue::Kind::Primitive) Fail(array, "a queue slot holds a primitive value, not a Ghost+Data");
    const NrbfObject* sample = doc.Target(item);
    if (!sample) Fail(array, "a queue slot refers to nothing");
    // order[i] is the position in the record of the field dataMembers[i], so fields fills in our
    // order whatever the writer's was.
    const std::array<uint8_t, 8>& order = SampleOrder(*sample);
    std::array<float, 8> fields{};
    if (sample->rawMembers) {
      // All eight members are Singles (checked once per layout); read them straight from the stream.
      const NrbfLayout& layout = doc.Layout(*sample);
      for (size_t i = 0; i < 8; ++i) {
        const uint8_t* p = doc.bytes.data() + sample->rawOffset + layout.memberOffsets[order[i]];
        if constexpr (std::endian::native == std::endian::little) {
          // The stream stores floats little-endian at any byte offset, so they are copied instead
          // of being read through a float pointer.
          std::memcpy(&fields[i], p, 4);
        } else {
          uint32_t bits = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
          fields[i] = std::bit_cast<float>(bits);
        }
      }
    } else {
      // The layout check passes members that are not declared as primitives, so here each value
      // must prove to be a Single.
      for (size_t i = 0; i < 8; ++i) {
        NrbfValue value = doc.Member(*sample, order[i]);
        if (value.kind != NrbfValue::Kind::Primitive || value.primitiveType != Single) {
          Fail(*sample, "the member " + std::string(dataMembers[i]) + " of a Ghost+Data is not a Single");
        }
        fields[i] = value.AsSingle();
      }
    }
    GhostData data({fields[0], fields[1], fields[2]}, {fields[3], fields[4], fields[5], fields[6]}, fields[7]);
    return data;
  }

  // Where each of the eight sample members sits in a layout; checked once per layout, since every
  // sample after the first usually shares the first one's layout.
  const std::array<uint8_t, 8>& SampleOrder(const NrbfObject& sample) const {
    // An object that is not a class instance skips the lookup and is rejected by ExpectClass.
    if (sample.kind == NrbfObject::Kind::Class) {
      for (const auto& [layout, order] : orders) {
        if (layout == sample.layout) return order;
      }
    }
    ExpectClass(sample, GhostFile::dataClass, dataMembers, "a queue slot");
    std::array<uint8_t, 8> order{};
    // If a writer puts wheelY first and the rest in the usual order, order[7] is 0 and order[0] is
    // 1.
    for (size_t i = 0; i < 8; ++i) order[i] = static_cast<uint8_t>(MemberIndex(sample, dataMembers[i]));
    const NrbfLayout& layout = doc.Layout(sample);
    for (size_t i = 0; i < 8; ++i) {
      if (layout.memberTypes[order[i]].binaryType == Primitive && layout.memberTypes[order[i]].primitiveType != Single) {
        Fail(sample, "the member " + std::string(dataMembers[i]) + " of a Ghost+Data is not a Single");
      }
    }
    // Adding an entry can move the vector and invalidate references returned earlier. ReadSample
    // holds only one at a time and does not call again while using it.
    orders.emplace_back(sample.layout, order);
    return orders.back().second;
  }

  const NrbfDocument& doc;
  // Layout index paired with member positions. An entry is added only after its layout passed the
  // checks, so a hit needs none. It is mutable because the const read methods fill it.
  mutable std::vector<std::pair<uint32_t, std::array<uint8_t, 8>>> orders;
};

}  // namespace

// The document may read samples directly from bytes, so bytes must stay valid during the call. The
// result owns copies of everything it holds.
GhostFile GhostFile::FromBytes(std::span<const uint8_t> bytes) {
  NrbfDocument doc = NrbfReader::Read(bytes, GhostSchema);
  return GraphReader(doc).Read();
}

}  // namespace vk::game
