// Index
//   Document helpers      record names, value access, id lookup
//   Decoder               one pass over the stream:
//     primitives          bytes, integers, length-prefixed texts, typed and raw primitive values
//     value records       what may stand in a member or item position, checked against its declared type
//     class records       layouts (with or without member types, reused by id) and their members
//     array records       general and single-dimension arrays, null runs
//     Finish              the id index, and every reference resolved and checked for its kind
#include "game/ghost/nrbf_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace vk::game {

// ---------------------------------------------------------------------------------------------------
// Document helpers
// ---------------------------------------------------------------------------------------------------

std::string nrbf::RecordTypeName(uint8_t type) {
  // Indexed by the record type, 0 to 17 without a gap, so the order here must follow the
  // enumeration.
  static const char* const names[] = {"SerializationHeader",
                                      "ClassWithId",
                                      "SystemClassWithMembers",
                                      "ClassWithMembers",
                                      "SystemClassWithMembersAndTypes",
                                      "ClassWithMembersAndTypes",
                                      "BinaryObjectString",
                                      "BinaryArray",
                                      "MemberPrimitiveTyped",
                                      "MemberReference",
                                      "ObjectNull",
                                      "MessageEnd",
                                      "BinaryLibrary",
                                      "ObjectNullMultiple256",
                                      "ObjectNullMultiple",
                                      "ArraySinglePrimitive",
                                      "ArraySingleObject",
                                      "ArraySingleString"};
  if (type < std::size(names)) return names[type];
  // 21 and 22 lie past the end of the table and are handled one by one; the gap between falls
  // through, so 18 gives "undefined 18".
  if (type == MethodCall) return "BinaryMethodCall";
  if (type == MethodReturn) return "BinaryMethodReturn";
  return "undefined " + std::to_string(type);
}

// Reinterprets the low 32 bits without looking at primitiveType, so the caller must know that the
// value is a Single: bits 0x3F800000 give 1.0.
float NrbfValue::AsSingle() const { return std::bit_cast<float>(static_cast<uint32_t>(bits)); }
// The bits are zero-extended, so this fits a 32-bit value: 0xFFFFFFFF gives -1, but an Int16 of -1
// is held as 0xFFFF and would come out as 65535.
int32_t NrbfValue::AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }

// Hides the two ways members are stored: ordinary instances have them in `values`, fixed-primitive
// ones are decoded from the stream on each call. `index` is not checked, so it must be below the
// member count of the layout, and `bytes` must still be alive for raw members.
NrbfValue NrbfDocument::Member(const NrbfObject& object, size_t index) const {
  if (!object.rawMembers) return values[object.firstValue + index];
  const NrbfLayout& layout = layouts[object.layout];
  NrbfValue value;
  value.kind = NrbfValue::Kind::Primitive;
  value.primitiveType = layout.memberTypes[index].primitiveType;
  value.declared = nrbf::Primitive;
  value.offset = object.rawOffset + layout.memberOffsets[index];
  // A member ends where the next one starts, and the last ends at fixedSize. With eight Singles
  // the offsets are 0, 4 and so on up to 28 and fixedSize is 32, so member 2 has 12 - 8 = 4 bytes
  // and member 7 has 32 - 28 = 4.
  size_t size = index + 1 < layout.memberOffsets.size() ? layout.memberOffsets[index + 1] - layout.memberOffsets[index]
                                                         : layout.fixedSize - layout.memberOffsets[index];
  uint64_t bits = 0;
  // Put together byte by byte, because a member may start at an unaligned address and the stream
  // is little-endian whatever the host is.
  for (size_t i = 0; i < size; ++i) bits |= static_cast<uint64_t>(bytes[value.offset + i]) << (8 * i);
  value.bits = bits;
  return value;
}

// Uses whichever index Finish built. A document without objects has both tables empty and takes
// the first branch, where the slot check against a size of 0 returns null.
const NrbfObject* NrbfDocument::Find(int32_t id) const {
  if (!dense.empty() || sparse.empty()) {
    // Widened to 64 bits, since the difference of two int32_t ids can overflow. With denseBase 5,
    // id 7 looks in slot 2; a 3 stored there means objects[2].
    int64_t slot = static_cast<int64_t>(id) - denseBase;
    if (slot < 0 || slot >= static_cast<int64_t>(dense.size()) || dense[static_cast<size_t>(slot)] == 0) return nullptr;
    return &objects[dense[static_cast<size_t>(slot)] - 1];
  }
  // Index 0 is the smallest second part a pair can have, so the search lands on the pair of this
  // id if there is one. Finish has ruled out duplicate ids.
  auto it = std::lower_bound(sparse.begin(), sparse.end(), std::pair<int32_t, uint32_t>{id, 0});
  if (it == sparse.end() || it->first != id) return nullptr;
  return &objects[it->second];
}

// An Inline value holds an index into `objects` and a Reference holds an object id, so the two
// must not be mixed up. Primitive and Null values give null. The pointer goes into `objects` and
// lasts only as long as that vector is left unchanged.
const NrbfObject* NrbfDocument::Target(const NrbfValue& value) const {
  switch (value.kind) {
    case NrbfValue::Kind::Reference:
      return Find(value.id);
    case NrbfValue::Kind::Inline:
      return &objects[static_cast<size_t>(value.id)];
    default:
      return nullptr;
  }
}

// ---------------------------------------------------------------------------------------------------
// Decoder
// ---------------------------------------------------------------------------------------------------

namespace {

using namespace nrbf;

// The accepted range is 1 to 16 without 4, which has no enumerator. A type that passes is either
// given a size by PrimitiveSize or is one of the two variable-length ones, so RawPrimitive can
// take its last branch as Decimal.
bool IsValidPrimitive(uint8_t type) { return type >= Boolean && type <= UInt64 && type != 4; }

// Fixed sizes of primitive values; 0 for the variable-length Char and Decimal.
size_t PrimitiveSize(uint8_t type) {
  switch (type) {
    case Boolean:
    case Byte:
    case SByte:
      return 1;
    case Int16:
    case UInt16:
      return 2;
    case Int32:
    case UInt32:
    case Single:
      return 4;
    case Int64:
    case UInt64:
    case Double:
    case TimeSpan:
    case DateTime:
      return 8;
    default:
      return 0;
  }
}

const char* BinaryTypeName(uint8_t type) {
  static const char* const names[] = {"Primitive", "String",      "Object",      "SystemClass",
                                      "Class",     "ObjectArray", "StringArray", "PrimitiveArray"};
  return type < std::size(names) ? names[type] : "undefined";
}

// Strict UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool IsValidUtf8(std::span<const uint8_t> text) {
  size_t i = 0;
  while (i < text.size()) {
    uint8_t lead = text[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The lead byte gives the length. C0 and C1 could only start overlong forms and F5 upwards
    // only values past the limit, so they get length 0, as does a stray continuation byte.
    size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    // The mask keeps the payload bits of the lead byte: 5 for length 2, 4 for length 3, 3 for
    // length 4. E2 82 AC starts with 0x2, becomes 0x82 after the second byte and 0x20AC after the
    // third.
    uint32_t code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      if ((text[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (text[i + k] & 0x3F);
    }
    // What the lead byte alone cannot rule out: E0 80 80 decodes to 0, which is overlong at three
    // bytes, and ED A0 80 decodes to the surrogate 0xD800.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

// Walks the stream once from front to back, with ClassRecord and ArrayRecord calling ValueRecord
// for their contents and ValueRecord calling them back for nested records. Objects and values are
// passed around as indices, because a nested record can grow the document's vectors and move their
// elements. Each problem is thrown as a GhostFileError, so a document is handed out only after
// Finish has accepted it.
class Decoder {
 public:
  Decoder(std::span<const uint8_t> bytes, const NrbfReader::Schema& schema) : bytes(bytes), schema(schema) {
    // Rough sizes for a ghost file: one object and one array item per 41 bytes.
    doc.objects.reserve(bytes.size() / 40 + 8);
    doc.values.reserve(bytes.size() / 40 + 32);
  }

  // Runs once per Decoder, since the document is moved out at the end. Records met in this loop
  // are top-level ones at depth 0; the indices their methods return are dropped, as the objects
  // are already in the document.
  NrbfDocument Run() {
    doc.bytes = bytes;
    recordOffset = 0;
    recordType = 0;
    if (bytes.empty()) Fail("the stream is empty");
    // Checked by hand and not through BeginRecord, so that a stream of some other format gets this
    // message and not one about an unexpected record.
    if (bytes[0] != SerializationHeader) {
      recordType = bytes[0];
      Fail("the stream does not start with a SerializationHeader record");
    }
    pos = 1;
    doc.rootId = I32();
    I32();  // header id
    int32_t major = I32();
    int32_t minor = I32();
    if (major != 1 || minor != 0) {
      Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    }
    for (;;) {
      BeginRecord();
      switch (recordType) {
        case BinaryLibrary:
          Library();
          break;
        case ClassWithId:
        case SystemClassWithMembers:
        case ClassWithMembers:
        case SystemClassWithMembersAndTypes:
        case ClassWithMembersAndTypes:
          ClassRecord(0);
          break;
        case BinaryObjectString:
          StringRecord();
          break;
        case BinaryArray:
        case ArraySinglePrimitive:
        case ArraySingleObject:
        case ArraySingleString:
          ArrayRecord(0);
          break;
        case MessageEnd:
          // Bytes after the message end are not part of the stream.
          Finish();
          // `doc` is a member, so without the move the return would copy all tables. The text
          // views stay valid, as they point into the stream and not into the document.
          return std::move(doc);
        case SerializationHeader:
          Fail("a second SerializationHeader record");
        case MemberPrimitiveTyped:
        case MemberReference:
        case ObjectNull:
        case ObjectNullMultiple256:
        case ObjectNullMultiple:
          Fail("a value record outside any object");
        case MethodCall:
        case MethodReturn:
          Fail("remoting records cannot appear in an object stream");
        default:
          Fail("undefined record type");
      }
    }
  }

 private:
  // Blames the current record. That is why ClassRecord and ArrayRecord set recordOffset and
  // recordType back after reading a nested value.
  [[noreturn]] void Fail(const std::string& what) const {
    throw GhostFileError(what, RecordTypeName(recordType), recordOffset);
  }

  // Has to come before a read of `count` bytes. The subtraction cannot wrap, because pos never
  // passes the end of the stream, whereas pos + count might overflow.
  void Need(size_t count) const {
    if (bytes.size() - pos < count) {
      throw GhostFileError("the stream ends inside this record (truncated at byte " + std::to_string(bytes.size()) + ")",
                           RecordTypeName(recordType), recordOffset);
    }
  }

  // Makes the next record the current one for error messages and for NewObject, which copies the
  // type and offset from here. Anything that needs the outer record's type or offset must save it
  // before starting a nested one.
  void BeginRecord() {
    recordOffset = pos;
    Need(1);
    recordType = bytes[pos++];
  }

  uint8_t U8() {
    Need(1);
    return bytes[pos++];
  }

  uint64_t Raw(size_t size) {
    Need(size);
    uint64_t value = RawAt(pos, size);
    pos += size;
    return value;
  }

  // Little-endian bytes at `at`, zero-extended; the caller has checked that they are there.
  uint64_t RawAt(size_t at, size_t size) const {
    const uint8_t* p = bytes.data() + at;
    if constexpr (std::endian::native == std::endian::little) {
      // Fixed-size copies, so that the compiler emits one load of the right width.
      switch (size) {
        case 4: {
          uint32_t v;
          std::memcpy(&v, p, 4);
          return v;
        }
        case 8: {
          uint64_t v;
          std::memcpy(&v, p, 8);
          return v;
        }
        case 2: {
          uint16_t v;
          std::memcpy(&v, p, 2);
          return v;
        }
        case 1:
          return *p;
        default:
          break;
      }
    }
    // Serves big-endian hosts, and a three-byte Char on the others: E2 82 AC gives 0xAC82E2.
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) value |= static_cast<uint64_t>(p[i]) << (8 * i);
    return value;
  }

  int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(Raw(4))); }

  // Counts are signed in the stream. Refusing negative ones here lets the callers cast to size_t
  // without -1 turning into a huge number.
  int32_t Count(const char* what) {
    int32_t value = I32();
    if (value < 0) Fail(std::string("negative ") + what + " " + std::to_string(value));
    return value;
  }

  // The length prefix has 7 bits per byte, lowest first, with the top bit set when another byte
  // follows: AC 02 is 0x2C + (2 << 7) = 300. The result is a view into the stream, so nothing is
  // copied, and it may be empty.
  std::string_view Text() {
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      uint8_t part = U8();
      // The fifth byte is shifted by 28, which leaves room for 3 more bits below bit 31. A value
      // above 7 would not fit, and neither would a continuation bit, which makes it at least 0x80.
      if (i == 4 && part > 7) Fail("a length prefix longer than 31 bits");
      length |= static_cast<uint32_t>(part & 0x7F) << (7 * i);
      if ((part & 0x80) == 0) break;
      if (i == 4) Fail("a length prefix longer than 31 bits");
    }
    Need(length);
    std::span<const uint8_t> text = bytes.subspan(pos, length);
    if (!IsValidUtf8(text)) Fail("a text that is not valid UTF-8");
    pos += length;
    return std::string_view(reinterpret_cast<const char*>(text.data()), text.size());
  }

  bool HasLibrary(int32_t id) const { return std::find(libraries.begin(), libraries.end(), id) != libraries.end(); }

  // The library name is checked as a text and then dropped; the id alone is kept, for
  // CheckLibrary.
  void Library() {
    int32_t id = I32();
    Text();
    if (HasLibrary(id)) Fail("library id " + std::to_string(id) + " is defined twice");
    libraries.push_back(id);
  }

  void CheckLibrary(int32_t id) {
    if (!HasLibrary(id)) Fail("library id " + std::to_string(id) + " is not defined before its use");
  }

  uint8_t PrimitiveTypeByte() {
    uint8_t type = U8();
    if (!IsValidPrimitive(type)) Fail("undefined or misplaced PrimitiveType " + std::to_string(type));
    return type;
  }

  // Reads the additional information of a BinaryType (member types and array element types).
  NrbfMemberType TypeInfo(uint8_t binaryType) {
    NrbfMemberType type;
    type.binaryType = binaryType;
    switch (binaryType) {
      case Primitive:
      case PrimitiveArray:
        type.primitiveType = PrimitiveTypeByte();
        break;
      case SystemClass:
        type.className = Text();
        break;
      case Class:
        // A Class carries a library id after its name, a SystemClass the name alone. Skipping the
        // id would leave pos four bytes short and make the rest of the stream unreadable.
        type.className = Text();
        CheckLibrary(I32());
        break;
      case String:
      case Object:
      case ObjectArray:
      case StringArray:
        break;
      default:
        Fail("undefined BinaryType " + std::to_string(binaryType));
    }
    return type;
  }

  // Reads a value that has no record byte of its own, as its type is known from the layout, the
  // array or a type byte before it. `declared` is left for the caller to set.
  NrbfValue RawPrimitive(uint8_t type) {
    NrbfValue value;
    value.kind = NrbfValue::Kind::Primitive;
    value.primitiveType = type;
    value.offset = static_cast<uint32_t>(pos);
    // A size of 0 is not a missing type here but the mark of the two variable-length ones, Char
    // and Decimal.
    if (size_t size = PrimitiveSize(type)) {
      value.bits = Raw(size);
    } else if (type == Char) {
      Need(1);
      // A Char is one UTF-8 character with no length prefix, so its first byte has to be read
      // ahead to learn how many bytes to take. The bits hold those bytes and not the code point:
      // C3 A9 gives 0xA9C3.
      uint8_t lead = bytes[pos];
      size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
      if (length == 0) Fail("a Char value that is not valid UTF-8");
      Need(length);
      if (!IsValidUtf8(bytes.subspan(pos, length))) Fail("a Char value that is not valid UTF-8");
      value.bits = Raw(length);
    } else {
      Text();  // Decimal: the number's text
    }
    return value;
  }

  // Moves past the items of a primitive array without storing them. Fixed sizes take a single
  // step; Char and Decimal have to be decoded one at a time to find where each ends, and a count
  // beyond the stream then stops at the first missing byte.
  void SkipRawPrimitives(uint8_t type, int64_t count) {
    if (size_t size = PrimitiveSize(type)) {
      // Dividing first avoids a product that could overflow. With 10 bytes left and size 4, 10 / 4
      // = 2, so a count of 3 is too many and Need throws, as 3 * 4 + 1 exceeds 10.
      if (static_cast<uint64_t>(count) > (bytes.size() - pos) / size) Need(static_cast<size_t>(count) * size + 1);
      pos += static_cast<size_t>(count) * size;
      return;
    }
    for (int64_t i = 0; i < count; ++i) RawPrimitive(type);
  }

  // One value record in a member or item position. `declared` is the BinaryType of the slot.
  NrbfValue ValueRecord(uint8_t declared, int depth, bool inArray) {
    // Loops because a library record may stand in front of the value: it is registered, and the
    // next record is tried for the same slot.
    for (;;) {
      BeginRecord();
      NrbfValue value;
      value.declared = declared;
      value.offset = static_cast<uint32_t>(recordOffset);
      switch (recordType) {
        case BinaryLibrary:
          Library();
          continue;
        case MemberReference:
          value.kind = NrbfValue::Kind::Reference;
          value.id = I32();
          return value;
        case ObjectNull:
          value.kind = NrbfValue::Kind::Null;
          return value;
        case ObjectNullMultiple256:
        case ObjectNullMultiple: {
          int64_t count = recordType == ObjectNullMultiple256 ? U8() : I32();
          if (recordType == ObjectNullMultiple && count <= 0) Fail("a null run of " + std::to_string(count) + " items");
          // A class member fills exactly one slot, so a longer run would have nowhere to go. In an
          // array the caller takes the run off the remaining items.
          if (!inArray && count != 1) Fail("a null run stands for a class member");
          value.kind = NrbfValue::Kind::Null;
          value.count = static_cast<uint32_t>(count);
          return value;
        }
        case BinaryObjectString:
          if (declared != String && declared != Object && declared != SystemClass) {
            Fail(std::string("a string where the type ") + BinaryTypeName(declared) + " is declared");
          }
          value.kind = NrbfValue::Kind::Inline;
          // The id of an Inline value is an index into the document's objects, not the object id
          // from the stream, so Target needs no lookup.
          value.id = static_cast<int32_t>(StringRecord());
          return value;
        case MemberPrimitiveTyped:
          if (declared != Object && declared != SystemClass) {
            Fail(std::string("a typed primitive where the type ") + BinaryTypeName(declared) + " is declared");
          }
          // This value replaces the one prepared above, so its offset is that of the bare bytes:
          // for a record at 100 with its type byte at 101, the offset is 102.
          return RawPrimitive(PrimitiveTypeByte());
        case ClassWithId:
        case SystemClassWithMembers:
        case ClassWithMembers:
        case SystemClassWithMembersAndTypes:
        case ClassWithMembersAndTypes:
          // Slots declared Primitive do not reach this method, as both callers read those
          // themselves. That leaves Object, SystemClass and Class as the types a class record may
          // fill.
          if (declared == String || declared == ObjectArray || declared == StringArray || declared == PrimitiveArray) {
            Fail(std::string("a class record where the type ") + BinaryTypeName(declared) + " is declared");
          }
          value.kind = NrbfValue::Kind::Inline;
          value.id = static_cast<int32_t>(ClassRecord(depth + 1));
          return value;
        case BinaryArray:
        case ArraySinglePrimitive:
        case ArraySingleObject:
        case ArraySingleString:
          if (declared == String) Fail("an array record where a string is declared");
          value.kind = NrbfValue::Kind::Inline;
          value.id = static_cast<int32_t>(ArrayRecord(depth + 1));
          return value;
        case MessageEnd:
          Fail("the message ends where a value is expected");
        case SerializationHeader:
          Fail("a second SerializationHeader record");
        case MethodCall:
        case MethodReturn:
          Fail("remoting records cannot appear in an object stream");
        default:
          Fail("undefined record type");
      }
    }
  }

  // Takes type and offset from the current record, so it must run before any nested record is
  // begun. Returns an index, since a reference would dangle once another object is added.
  // Duplicate ids are not looked for here but in Finish.
  uint32_t NewObject(NrbfObject::Kind kind, int32_t id) {
    NrbfObject& object = doc.objects.emplace_back();
    object.kind = kind;
    object.id = id;
    object.recordType = recordType;
    object.offset = static_cast<uint32_t>(recordOffset);
    return static_cast<uint32_t>(doc.objects.size() - 1);
  }

  // Layout of an earlier class record by its object id; samples after the first all ask for the same one.
  const uint32_t* FindMetadata(int32_t id) {
    // Tries the last hit first, which spares the scan when many instances in a row share a layout.
    // The size check covers the empty list. The pointer returned becomes invalid when ClassLayout
    // adds an entry, so callers use it at once.
    if (lastMetadata < metadata.size() && metadata[lastMetadata].first == id) return &metadata[lastMetadata].second;
    for (size_t i = 0; i < metadata.size(); ++i) {
      if (metadata[i].first == id) {
        lastMetadata = i;
        return &metadata[i].second;
      }
    }
    return nullptr;
  }

  uint32_t StringRecord() {
    int32_t id = I32();
    uint32_t index = NewObject(NrbfObject::Kind::String, id);
    doc.objects[index].text = Text();
    return index;
  }

  uint32_t ClassRecord(int depth) {
    // Bounds the recursion through ValueRecord, and with it the call stack, for a stream that
    // nests records without end.
    if (depth > NrbfReader::maxDepth) Fail("records are nested more than 64 deep");
    uint8_t type = recordType;
    int32_t id = I32();
    uint32_t layoutIndex = 0;
    // A ClassWithId record has no layout of its own but names an object whose record defined one.
    // ClassLayout registers the layout before the members are read, so even an instance nested
    // inside the first one can refer to it.
    if (type == ClassWithId) {
      int32_t metadataId = I32();
      const uint32_t* found = FindMetadata(metadataId);
      if (!found) {
        Fail("refers to the class layout of object id " + std::to_string(metadataId) +
             ", which no earlier class record defines");
      }
      layoutIndex = *found;
    } else {
      layoutIndex = ClassLayout(type, id);
    }
    uint32_t index = NewObject(NrbfObject::Kind::Class, id);
    size_t memberCount = doc.layouts[layoutIndex].memberNames.size();
    uint32_t first = static_cast<uint32_t>(doc.values.size());
    doc.objects[index].layout = layoutIndex;
    doc.objects[index].firstValue = first;
    doc.objects[index].valueCount = static_cast<uint32_t>(memberCount);
    // This reference must not be used once the member loop has begun, as a nested class record can
    // add a layout and move the vector. The loop therefore indexes doc.layouts anew and copies the
    // member type.
    const NrbfLayout& layout = doc.layouts[layoutIndex];
    if (layout.fixedPrimitives) {
      // The common case of a sample: eight Singles, left in the stream and read when asked for.
      Need(layout.fixedSize);
      doc.objects[index].rawMembers = true;
      doc.objects[index].rawOffset = static_cast<uint32_t>(pos);
      pos += layout.fixedSize;
      return index;
    }
    // The member slots are taken first, so values of records nested inside land after them.
    doc.values.resize(doc.values.size() + memberCount);
    // Kept so that an error in a later member is reported against this class and not against the
    // nested record read before it.
    size_t classOffset = recordOffset;
    uint8_t classType = recordType;
    for (size_t i = 0; i < memberCount; ++i) {
      NrbfMemberType member = doc.layouts[layoutIndex].memberTypes[i];
      NrbfValue value;
      if (member.binaryType == Primitive) {
        value = RawPrimitive(member.primitiveType);
        value.declared = Primitive;
      } else {
        value = ValueRecord(member.binaryType, depth, false);
        recordOffset = classOffset;
        recordType = classType;
      }
      // Stored by index, as reading the member may have grown doc.values. If a class of three
      // members starts at 0 and its second member is an inline class with two stored members, the
      // outer ones are at 0 to 2 and the inner ones at 3 and 4.
      doc.values[first + i] = value;
    }
    return index;
  }

  // Reads the part of a class record that describes its members and leaves pos at the first member
  // value. The order is fixed by the format: name, member names, then types if the record has
  // them, then the library id if it has one.
  uint32_t ClassLayout(uint8_t type, int32_t id) {
    NrbfLayout layout;
    layout.recordType = type;
    layout.offset = static_cast<uint32_t>(recordOffset);
    layout.name = Text();
    int32_t count = Count("member count");
    // Every member name takes at least one byte, so a count beyond the stream is a truncation.
    if (static_cast<size_t>(count) > bytes.size() - pos) Need(static_cast<size_t>(count) + 1);
    layout.memberNames.reserve(static_cast<size_t>(count));
    std::unordered_set<std::string_view> seen;
    for (int32_t i = 0; i < count; ++i) {
      std::string_view name = Text();
      bool duplicate = false;
      // Up to 16 names a plain search of the list does, without filling a hash set; above that the
      // set keeps a long list from taking quadratic time.
      if (count <= 16) {
        duplicate = std::find(layout.memberNames.begin(), layout.memberNames.end(), name) != layout.memberNames.end();
      } else {
        duplicate = !seen.insert(name).second;
      }
      if (duplicate) Fail("the member name " + std::string(name) + " occurs twice in class " + std::string(layout.name));
      layout.memberNames.push_back(name);
    }
    if (type == SystemClassWithMembersAndTypes || type == ClassWithMembersAndTypes) {
      layout.hasTypes = true;
      // Two passes, because the stream holds the BinaryType bytes of all members first and their
      // additional information afterwards, in the same order.
      std::vector<uint8_t> binaryTypes(static_cast<size_t>(count));
      for (auto& binaryType : binaryTypes) {
        binaryType = U8();
        if (binaryType > PrimitiveArray) Fail("undefined BinaryType " + std::to_string(binaryType));
      }
      layout.memberTypes.reserve(binaryTypes.size());
      for (uint8_t binaryType : binaryTypes) layout.memberTypes.push_back(TypeInfo(binaryType));
    }
    if (type == ClassWithMembers || type == ClassWithMembersAndTypes) CheckLibrary(I32());
    // Such a record names its members but not their types, and without these the length of the
    // values is unknown. The schema callback has to supply one type for each name, or reading
    // stops.
    if (!layout.hasTypes) {
      auto types = schema ? schema(layout.name, layout.memberNames) : std::nullopt;
      if (!types || types->size() != layout.memberNames.size()) {
        Fail("the class " + std::string(layout.name) + " has no member types and its layout is not known");
      }
      layout.memberTypes = std::move(*types);
    }
    // One member without a fixed size makes the whole layout an ordinary one, and so does having
    // no members. The offsets are packed with no padding: Int64, Boolean, Int32 give 0, 8, 9 and a
    // fixedSize of 13. They are used only when fixedPrimitives holds.
    layout.fixedPrimitives = !layout.memberTypes.empty();
    for (const NrbfMemberType& member : layout.memberTypes) {
      size_t size = member.binaryType == Primitive ? PrimitiveSize(member.primitiveType) : 0;
      layout.fixedPrimitives = layout.fixedPrimitives && size > 0;
      layout.memberOffsets.push_back(layout.fixedSize);
      layout.fixedSize += static_cast<uint32_t>(size);
    }
    doc.layouts.push_back(std::move(layout));
    uint32_t index = static_cast<uint32_t>(doc.layouts.size() - 1);
    // Checked at once and not left to Finish, because ClassWithId records that follow look layouts
    // up by this id and must find a single one.
    if (FindMetadata(id)) Fail("object id " + std::to_string(id) + " is used twice");
    // Layout records are few (one per class, unless a writer repeats them), so a list serves.
    if (metadata.size() >= 4096) Fail("more than 4096 class layouts");
    metadata.emplace_back(id, index);
    return index;
  }

  uint32_t ArrayRecord(int depth) {
    if (depth > NrbfReader::maxDepth) Fail("records are nested more than 64 deep");
    uint8_t type = recordType;
    int32_t id = I32();
    // Added before the items are read, so the array comes ahead of its nested objects in the
    // document and gets this record's type and offset.
    uint32_t index = NewObject(NrbfObject::Kind::Array, id);
    size_t arrayOffset = recordOffset;
    // The fields are gathered here and copied into the document at the end, since objects created
    // by the items may move the array's own entry.
    NrbfObject info;
    info.rank = 1;
    if (type == BinaryArray) {
      if (id <= 0) Fail("a BinaryArray needs a positive object id, not " + std::to_string(id));
      info.arrayType = U8();
      if (info.arrayType > RectangularOffset) Fail("undefined BinaryArrayType " + std::to_string(info.arrayType));
      info.rank = I32();
      if (info.rank < 1) Fail("an array of rank " + std::to_string(info.rank));
      // Every length takes four bytes, so a rank beyond the stream is a truncation.
      if (static_cast<size_t>(info.rank) > (bytes.size() - pos) / 4) Need(static_cast<size_t>(info.rank) * 4 + 1);
      int64_t items = 1;
      for (int32_t i = 0; i < info.rank; ++i) {
        int64_t length = Count("array length");
        constexpr int64_t cap = int64_t{1} << 40;  // far beyond the limit below, and free of overflow
        // The product is held at the cap before it can overflow. Two lengths of 2^31 - 1: the
        // first gives 2^31 - 1, which is more than cap / length = 512, so the second sets 2^40 and
        // the limit check fails. A length of 0 still brings the product to 0.
        items = length != 0 && items > cap / length ? cap : items * length;
      }
      if (items > std::numeric_limits<int32_t>::max()) Fail("an array of more than 2^31 - 1 items");
      info.length = items;
      info.hasLowerBounds = info.arrayType >= SingleOffset;
      // The three offset types come last in the enumeration, and for them one lower bound per
      // dimension follows the lengths. The values are dropped, but must be read to reach the
      // element type.
      if (info.hasLowerBounds) {
        for (int32_t i = 0; i < info.rank; ++i) I32();
      }
      uint8_t elementType = U8();
      if (elementType > PrimitiveArray) Fail("undefined BinaryType " + std::to_string(elementType));
      info.element = TypeInfo(elementType);
    } else {
      // The three short array forms have one dimension and no array type or rank. The record type
      // itself tells the element type, except that a primitive array adds a byte for which
      // primitive.
      info.length = Count("array length");
      if (type == ArraySinglePrimitive) {
        info.element.binaryType = Primitive;
        info.element.primitiveType = PrimitiveTypeByte();
      } else {
        info.element.binaryType = type == ArraySingleObject ? Object : String;
      }
    }
    // Items are collected apart from doc.values, because nested records append their own values
    // while this array is being read. Adding the items in one go afterwards keeps them contiguous.
    std::vector<NrbfValue> items;
    if (info.element.binaryType == Primitive) {
      // Primitive items are not stored, so such an array has a length but a valueCount of 0.
      SkipRawPrimitives(info.element.primitiveType, info.length);
    } else {
      int64_t remaining = info.length;
      // The claimed length is not trusted for the allocation. A reference takes 5 bytes, so with
      // 100 bytes left no more than 100 / 5 + 1 = 21 items are reserved, even if the array claims
      // two billion; shorter records just let the vector grow.
      items.reserve(static_cast<size_t>(std::min<int64_t>(remaining, static_cast<int64_t>((bytes.size() - pos) / 5) + 1)));
      while (remaining > 0) {
        // References are nearly every item of a ghost's array: taken in place, without a value copy.
        if (bytes.size() - pos >= 5 && bytes[pos] == MemberReference) {
          NrbfValue& reference = items.emplace_back();
          reference.kind = NrbfValue::Kind::Reference;
          reference.declared = info.element.binaryType;
          reference.offset = static_cast<uint32_t>(pos);
          // The check for 5 bytes covers the record byte and this id, so RawAt needs no Need of
          // its own. A reference cut off by the end of the stream goes to ValueRecord, which
          // reports the truncation.
          reference.id = static_cast<int32_t>(static_cast<uint32_t>(RawAt(pos + 1, 4)));
          pos += 5;
          --remaining;
          continue;
        }
        NrbfValue value = ValueRecord(info.element.binaryType, depth, true);
        if (value.kind == NrbfValue::Kind::Null) {
          // For an array of 10 holding a reference, a null run of 8 and another reference, the
          // remaining count goes 10, 9, 1, 0 and three values are stored. A run of 10 in second
          // place would exceed the 9 left and is refused.
          if (value.count > remaining) Fail("a null run of " + std::to_string(value.count) + " items overflows the array");
          remaining -= value.count;
        } else {
          --remaining;
        }
        items.push_back(value);
        recordOffset = arrayOffset;
        recordType = type;
      }
    }
    // Taken only now that no more objects are added, so the reference stays valid.
    NrbfObject& object = doc.objects[index];
    object.arrayType = info.arrayType;
    object.rank = info.rank;
    object.length = info.length;
    object.hasLowerBounds = info.hasLowerBounds;
    object.element = info.element;
    object.firstValue = static_cast<uint32_t>(doc.values.size());
    object.valueCount = static_cast<uint32_t>(items.size());
    doc.values.insert(doc.values.end(), items.begin(), items.end());
    return index;
  }

  // Runs after the last record, because a reference may point forward to an object that comes
  // later in the stream. The index has to be complete before the references are checked, as that
  // check goes through Find.
  void Finish() {
    const auto& objects = doc.objects;
    int32_t low = std::numeric_limits<int32_t>::max();
    int32_t high = std::numeric_limits<int32_t>::min();
    for (const NrbfObject& object : objects) {
      low = std::min(low, object.id);
      high = std::max(high, object.id);
    }
    auto failDuplicate = [&](const NrbfObject& object) {
      throw GhostFileError("object id " + std::to_string(object.id) + " is used twice", RecordTypeName(object.recordType),
                           object.offset);
    };
    // The direct table is used when the id range is under four times the object count plus 64,
    // which bounds its size. 1000 objects with ids 1 to 1000 have a range of 999, below 4064; two
    // objects with ids 1 and 1000000 are far above 72 and get the sorted pairs. The difference is
    // taken in 64 bits, as ids can be negative.
    if (!objects.empty() && static_cast<int64_t>(high) - low < static_cast<int64_t>(objects.size()) * 4 + 64) {
      doc.denseBase = low;
      doc.dense.assign(static_cast<size_t>(static_cast<int64_t>(high) - low + 1), 0);
      for (uint32_t i = 0; i < objects.size(); ++i) {
        uint32_t& slot = doc.dense[static_cast<size_t>(static_cast<int64_t>(objects[i].id) - low)];
        // Slots hold index + 1, so anything but 0 means that an earlier object has this id.
        if (slot != 0) failDuplicate(objects[i]);
        slot = i + 1;
      }
    } else {
      doc.sparse.reserve(objects.size());
      for (uint32_t i = 0; i < objects.size(); ++i) doc.sparse.emplace_back(objects[i].id, i);
      std::sort(doc.sparse.begin(), doc.sparse.end());
      // Sorting puts equal ids side by side with the earlier object first, so the error points at
      // the second use.
      for (size_t i = 1; i < doc.sparse.size(); ++i) {
        if (doc.sparse[i].first == doc.sparse[i - 1].first) failDuplicate(objects[doc.sparse[i].second]);
      }
    }
    for (const NrbfValue& value : doc.values) {
      if (value.kind != NrbfValue::Kind::Reference) continue;
      const NrbfObject* target = doc.Find(value.id);
      if (!target) {
        throw GhostFileError("a reference to object id " + std::to_string(value.id) + ", which the stream does not hold",
                             "MemberReference", value.offset);
      }
      // String and the three array types settle what kind of object the target must be. For the
      // other declared types the kind is not compared.
      bool wrongKind = (value.declared == String && target->kind != NrbfObject::Kind::String) ||
                       ((value.declared == ObjectArray || value.declared == StringArray ||
                         value.declared == PrimitiveArray) &&
                        target->kind != NrbfObject::Kind::Array);
      if (wrongKind) {
        throw GhostFileError(std::string("a reference to object id ") + std::to_string(value.id) +
                                 ", which is not the declared " + BinaryTypeName(value.declared),
                             "MemberReference", value.offset);
      }
    }
  }

  std::span<const uint8_t> bytes;
  const NrbfReader::Schema& schema;
  // Next byte to read. It never exceeds bytes.size(), which the subtractions throughout this class
  // rely on.
  size_t pos = 0;
  size_t recordOffset = 0;
  uint8_t recordType = 0;
  NrbfDocument doc;
  std::vector<int32_t> libraries;
  std::vector<std::pair<int32_t, uint32_t>> metadata;  // object id of a class record -> its layout
  // Position of the last hit in `metadata`; entries are only appended, so it stays correct.
  size_t lastMetadata = 0;
};

}  // namespace

// Each call gets a Decoder of its own, so nothing carries over between streams. The Decoder keeps
// `schema` by reference, which is enough as it does not outlive this call; `bytes` must outlive
// the returned document.
NrbfDocument NrbfReader::Read(std::span<const uint8_t> bytes, const Schema& schema) {
  Decoder decoder(bytes, schema);
  return decoder.Run();
}

}  // namespace vk::game
