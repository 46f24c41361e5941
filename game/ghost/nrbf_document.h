#pragma once
// An [MS-NRBF] binary serialization stream decoded into flat tables: class layouts, objects (class
// instances, arrays, strings) and their member or item values. Texts are views into the stream's bytes,
// which must outlive the document. Null runs in arrays are kept as one value with a count, so a short
// stream cannot claim a huge array of nulls and exhaust memory.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vk::game {

// [MS-NRBF] enumerations used by the reader and the writer.
namespace nrbf {

enum RecordType : uint8_t {
  SerializationHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

enum BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum PrimitiveType : uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
};

enum BinaryArrayType : uint8_t {
  SingleArray = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

// Display name of a record type for messages ("ClassWithId"); "undefined 200" for unknown values.
std::string RecordTypeName(uint8_t type);

}  // namespace nrbf

struct NrbfMemberType {
  uint8_t binaryType = nrbf::Primitive;
  uint8_t primitiveType = 0;  // for Primitive and PrimitiveArray
  std::string_view className;  // for SystemClass and Class
};

// The member layout of a class record, shared by later ClassWithId records that refer to it.
struct NrbfLayout {
  std::string_view name;
  std::vector<std::string_view> memberNames;
  std::vector<NrbfMemberType> memberTypes;
  bool hasTypes = false;
  uint8_t recordType = 0;
  uint32_t offset = 0;
  // Every member is a primitive of fixed size (as in a sample): instances keep their members as the raw
  // bytes of the stream, found at these offsets from the first member.
  bool fixedPrimitives = false;
  uint32_t fixedSize = 0;
  std::vector<uint32_t> memberOffsets;
};

struct NrbfValue {
  enum class Kind : uint8_t { Primitive, Reference, Inline, Null };
  Kind kind = Kind::Null;
  uint8_t primitiveType = 0;  // Primitive: the value's type
  uint8_t declared = 0;       // BinaryType the member or array declared for it
  int32_t id = 0;             // Reference: the target object id; Inline: the object's index in the document
  uint32_t count = 1;         // Null: how many items this null run stands for
  uint32_t offset = 0;        // where the value starts in the stream
  uint64_t bits = 0;          // Primitive: the value's bytes (little-endian, zero-extended)

  float AsSingle() const;
  int32_t AsInt32() const;
};

struct NrbfObject {
  enum class Kind : uint8_t { Class, Array, String };
  Kind kind = Kind::Class;
  uint8_t recordType = 0;
  int32_t id = 0;
  uint32_t offset = 0;
  uint32_t layout = 0;      // Class: index into layouts
  uint32_t firstValue = 0;  // Class: members in layout order; Array: items (null runs as one value)
  uint32_t valueCount = 0;
  // Class of a fixed-primitive layout: the members are not in `values` but read from the stream here.
  bool rawMembers = false;
  uint32_t rawOffset = 0;
  // Arrays.
  uint8_t arrayType = nrbf::SingleArray;
  int32_t rank = 1;
  int64_t length = 0;  // number of items
  bool hasLowerBounds = false;
  NrbfMemberType element;
  // Strings.
  std::string_view text;
};

struct NrbfDocument {
  int32_t rootId = 0;
  std::vector<NrbfLayout> layouts;
  std::vector<NrbfObject> objects;
  std::vector<NrbfValue> values;

  std::span<const uint8_t> bytes;  // the stream, for raw members and texts

  // Member `index` (in layout order) of a class instance.
  NrbfValue Member(const NrbfObject& object, size_t index) const;
  // The object with this id, or null.
  const NrbfObject* Find(int32_t id) const;
  // The object a member or item value stands for: a resolved reference or an inline record; null for a
  // null value.
  const NrbfObject* Target(const NrbfValue& value) const;
  // Array items, or the members of a class instance without raw members.
  std::span<const NrbfValue> Values(const NrbfObject& object) const {
    return std::span<const NrbfValue>(values).subspan(object.firstValue, object.valueCount);
  }
  const NrbfLayout& Layout(const NrbfObject& object) const { return layouts[object.layout]; }

  // Object id to object index, filled by the reader: a direct table when the ids are dense (the usual
  // case), otherwise sorted (id, index) pairs.
  int32_t denseBase = 0;
  std::vector<uint32_t> dense;  // index + 1, 0 for no object
  std::vector<std::pair<int32_t, uint32_t>> sparse;
};

}  // namespace vk::game
