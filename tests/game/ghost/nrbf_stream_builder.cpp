/*
 * Serialises a GhostFile by hand into .NET binary-format records, with a StreamVariant choosing
 * between encodings of the same content. Run writes the header and the up-front libraries, then
 * queues a closure for each top-level object, so that their order can be turned round before they
 * are written. The object writers share one output buffer and point at each other through fixed
 * ids; Reference decides whether a child is named by id or written on the spot. ClassHeader writes
 * a layout, and its caller must then write the values in the same member order.
 */
#include "nrbf_stream_builder.h"

#include <algorithm>
#include <functional>

namespace vk::game::testing {
namespace {

using namespace nrbf;

class Builder {
 public:
  Builder(const GhostFile& file, const StreamVariant& variant) : file(file), v(variant) {
    n = static_cast<int>(file.route.size());
    // A given capacity is used as it is; otherwise the length doubles from 4 until the samples
    // fit, so 9 samples give 4, 8, 16 and an empty route gives 0.
    length = v.capacity >= 0 ? v.capacity : (n == 0 ? 0 : 4);
    while (v.capacity < 0 && length < n) length *= 2;
  }

  std::vector<uint8_t> Run() {
    out.U8(SerializationHeader);
    out.I32(1);
    out.I32(-1);
    out.I32(1);
    out.I32(0);
    Library(2, std::string(GhostFile::gameLibrary));
    if (!v.systemQueue && !v.librariesInside) Library(3, std::string(GhostFile::systemLibrary));

    std::vector<std::function<void()>> top;
    top.push_back([this] { Root(); });
    // When nested, queue, car, array and samples are written from inside the root, and queuing
    // them here too would define their ids twice.
    if (!v.nested) {
      top.push_back([this] { Queue(); });
      top.push_back([this] { Car(); });
      top.push_back([this] { Array(); });
      for (int k = 0; k < n; ++k) top.push_back([this, k] { Sample(k); });
    }
    if (v.stringReference && file.car.id) {
      top.push_back([this] {
        out.U8(BinaryObjectString);
        out.I32(7);
        Text(*file.car.id);
      });
    }
    // Reversed, a top-level child is written before its parent, so references point back to known
    // ids instead of forward; sample n - 1 then becomes the one whose layout the others reuse.
    if (v.reverse) std::reverse(top.begin(), top.end());
    for (auto& emit : top) emit();
    out.U8(MessageEnd);
    if (v.trailingBytes) {
      for (uint8_t b : {0x00, 0xFF, 0x07, 0x0B}) out.U8(b);
    }
    return out.Bytes();
  }

 private:
  void Text(const std::string& text) {
    if (!v.longLengths) {
      out.Text(text);
      return;
    }
    // The same length in more bytes than needed: a continuation byte carrying zero bits.
    auto size = static_cast<uint32_t>(text.size());
    // Length 5 becomes 0x85 0x00 instead of 0x05. Two groups of seven bits hold lengths up to
    // 16383.
    out.U8(static_cast<uint8_t>((size & 0x7F) | 0x80));
    out.U8(static_cast<uint8_t>(size >> 7));
    for (char c : text) out.U8(static_cast<uint8_t>(c));
  }

  void Library(int32_t id, const std::string& name) {
    out.U8(BinaryLibrary);
    out.I32(id);
    Text(name);
  }

  // Only the fields that binaryType calls for reach the stream: primitive for Primitive, className
  // for SystemClass and Class, library for Class alone.
  struct Member {
    Member(std::string name, uint8_t binaryType, uint8_t primitive = 0, std::string className = {},
           int32_t library = 0)
        : name(std::move(name)), binaryType(binaryType), primitive(primitive), className(std::move(className)),
          library(library) {}
    std::string name;
    uint8_t binaryType;
    uint8_t primitive;
    std::string className;
    int32_t library;
  };

  // Writes a class record header; `members` are in the order the values will follow.
  void ClassHeader(int32_t id, const std::string& name, const std::vector<Member>& members, bool system,
                   int32_t library = 2) {
    uint8_t type = system ? (v.typed ? SystemClassWithMembersAndTypes : SystemClassWithMembers)
                          : (v.typed ? ClassWithMembersAndTypes : ClassWithMembers);
    out.U8(type);
    out.I32(id);
    Text(name);
    out.I32(static_cast<int32_t>(members.size()));
    for (const Member& m : members) Text(m.name);
    if (v.typed) {
      // Types go out in columns: first the type bytes of all members, then the extra data of those
      // that have some. Car gives String, Primitive, then a lone Int32, since String carries
      // nothing extra.
      for (const Member& m : members) out.U8(m.binaryType);
      for (const Member& m : members) {
        if (m.binaryType == Primitive) out.U8(m.primitive);
        if (m.binaryType == SystemClass) Text(m.className);
        if (m.binaryType == Class) {
          Text(m.className);
          out.I32(m.library);
        }
      }
    }
    if (!system) out.I32(library);
  }

  std::string QueueName() const { return std::string(GhostFile::queueClass); }

  void Root() {
    std::vector<Member> members = {
        {"route", static_cast<uint8_t>(v.systemQueue ? SystemClass : Class), 0, QueueName(), 3},
        {"timeScale", static_cast<uint8_t>(v.boxedFloats ? Object : Primitive), Single},
        {"speedScale", static_cast<uint8_t>(v.boxedFloats ? Object : Primitive), Single},
        {"car", Class, 0, "Ghost+File+Car", 2},
    };
    if (v.shuffledMembers) std::swap(members[0], members[3]);
    if (v.librariesInside && !v.systemQueue && v.typed) {
      // The route's ClassTypeInfo names library 3, which must come first: place it right before.
      Library(3, std::string(GhostFile::systemLibrary));
    }
    ClassHeader(1, "Ghost+File", members, false);
    for (const Member& m : members) {
      if (m.name == "route") {
        // Without member types nothing names library 3 before the queue's own record, so it can
        // wait until just before the route value.
        if (v.librariesInside && !v.systemQueue && !v.typed) Library(3, std::string(GhostFile::systemLibrary));
        Reference(4, [this] { Queue(); });
      } else if (m.name == "car") {
        Reference(5, [this] { Car(); });
      } else {
        float value = m.name == "timeScale" ? file.timeScale : file.speedScale;
        if (v.boxedFloats) {
          // A member declared Object has no primitive type in the layout, so its value must bring
          // its own record and type byte; a declared Primitive is the bare four bytes.
          out.U8(MemberPrimitiveTyped);
          out.U8(Single);
        }
        out.F32(value);
      }
    }
  }

  void Reference(int32_t id, const std::function<void()>& nested) {
    if (v.nested) {
      nested();
    } else {
      out.U8(MemberReference);
      out.I32(id);
    }
  }

  void Queue() {
    std::vector<Member> members = {{"_array", Class, 0, "Ghost+Data[]", 2},
                                   {"_head", Primitive, Int32},
                                   {"_tail", Primitive, Int32},
                                   {"_size", Primitive, Int32},
                                   {"_version", Primitive, Int32}};
    if (v.shuffledMembers) std::swap(members[0], members[4]);
    ClassHeader(4, QueueName(), members, v.systemQueue, 3);
    for (const Member& m : members) {
      if (m.name == "_array") {
        Reference(6, [this] { Array(); });
      } else if (m.name == "_head") {
        out.I32(v.head);
      } else if (m.name == "_tail") {
        // One past the last sample, wrapped: head 3 with 3 samples in 4 slots gives 6 % 4 = 2.
        // Length 0 is kept away from the modulo.
        out.I32(length == 0 ? 0 : (v.head + n) % length);
      } else if (m.name == "_size") {
        out.I32(n);
      } else {
        out.I32(99);
      }
    }
  }

  void Car() {
    std::vector<Member> members = {{"id", String}, {"upgrade", Primitive, Int32}};
    if (v.shuffledMembers) std::swap(members[0], members[1]);
    ClassHeader(5, "Ghost+File+Car", members, false);
    for (const Member& m : members) {
      if (m.name == "upgrade") {
        out.I32(file.car.upgrade);
      } else if (!file.car.id) {
        out.U8(ObjectNull);
      } else if (v.stringReference) {
        out.U8(MemberReference);
        out.I32(7);
      } else {
        out.U8(BinaryObjectString);
        out.I32(7);
        Text(*file.car.id);
      }
    }
  }

  void Nulls(int count) {
    while (count > 0) {
      switch (v.nulls) {
        case StreamVariant::Nulls::Single:
          out.U8(ObjectNull);
          --count;
          break;
        case StreamVariant::Nulls::Run256: {
          // The run count is a single byte, so 300 nulls become 255 and 45, and 256 become 255 and
          // a plain ObjectNull.
          int run = std::min(count, 255);
          if (run == 1) {
            out.U8(ObjectNull);
          } else {
            out.U8(ObjectNullMultiple256);
            out.U8(static_cast<uint8_t>(run));
          }
          count -= run;
          break;
        }
        case StreamVariant::Nulls::RunInt:
          out.U8(ObjectNullMultiple);
          out.I32(count);
          count = 0;
          break;
        case StreamVariant::Nulls::Split:
          // Runs split across records of every kind, with an empty run among them.
          out.U8(ObjectNullMultiple256);
          out.U8(0);
          out.U8(ObjectNull);
          --count;
          // Six nulls go out as an empty run, one, two and three; whatever is left after that
          // takes another turn of the loop.
          if (count >= 2) {
            out.U8(ObjectNullMultiple);
            out.I32(2);
            count -= 2;
          }
          if (count >= 3) {
            out.U8(ObjectNullMultiple256);
            out.U8(3);
            count -= 3;
          }
          break;
      }
    }
  }

  void Array() {
    if (v.singleObjectArray) {
      out.U8(ArraySingleObject);
      out.I32(6);
      out.I32(length);
    } else {
      out.U8(BinaryArray);
      out.I32(6);
      out.U8(SingleArray);
      out.I32(1);
      out.I32(length);
      out.U8(Class);
      Text("Ghost+Data");
      out.I32(2);
    }
    // Sample k sits in slot (head + k) mod length; every other slot is null.
    std::vector<std::pair<int64_t, int>> slots;
    // With head 3, 3 samples and length 4 the slots are 3, 0, 1, which sort to sample 1, sample 2,
    // a null, sample 0. The 64-bit sum keeps a large head from overflowing.
    for (int k = 0; k < n; ++k) slots.emplace_back((static_cast<int64_t>(v.head) + k) % length, k);
    std::sort(slots.begin(), slots.end());
    int64_t next = 0;
    for (const auto& [slot, k] : slots) {
      Nulls(static_cast<int>(slot - next));
      Reference(8 + k, [this, k = k] { Sample(k); });
      next = slot + 1;
    }
    Nulls(static_cast<int>(length - next));
  }

  void Sample(int k) {
    const GhostData& d = file.route[static_cast<size_t>(k)];
    if (firstSample < 0 || !v.reuseLayouts) {
      std::vector<Member> members;
      for (const char* name : {"posX", "posY", "posZ", "rotX", "rotY", "rotZ", "rotW", "wheelY"}) {
        members.push_back({name, Primitive, Single});
      }
      ClassHeader(8 + k, "Ghost+Data", members, false);
      // Remembers the first sample written, which need not be sample 0: a wrapped nested array or
      // the reversed order may begin with another one, and ClassWithId must name a layout already
      // in the stream.
      if (firstSample < 0) firstSample = 8 + k;
    } else {
      out.U8(ClassWithId);
      out.I32(8 + k);
      out.I32(firstSample);
    }
    for (float value : {d.posX, d.posY, d.posZ, d.rotX, d.rotY, d.rotZ, d.rotW, d.wheelY}) out.F32(value);
  }

  const GhostFile& file;
  StreamVariant v;
  NrbfWriter out;
  int n = 0;
  int length = 0;
  int firstSample = -1;
};

}  // namespace

std::vector<uint8_t> NrbfStreamBuilder::Build(const GhostFile& file, const StreamVariant& variant) {
  return Builder(file, variant).Run();
}

}  // namespace vk::game::testing
