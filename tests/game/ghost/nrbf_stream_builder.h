#pragma once
// Writes ghost-file streams in the many valid shapes a serializer may choose (and some broken ones), so
// that the reader can be checked against each. Object ids: root 1, libraries 2 and 3, queue 4, car 5,
// array 6, car id text 7, sample k 8 + k.

#include <cstdint>
#include <string>
#include <vector>

#include "game/ghost/ghost_file.h"
#include "game/ghost/nrbf_document.h"
#include "game/ghost/nrbf_writer.h"

namespace vk::game::testing {

struct StreamVariant {
  enum class Nulls { Single, Run256, RunInt, Split };
  bool typed = true;            // class records with member types (5 and 4) or without (3 and 2)
  bool systemQueue = false;     // the queue in the core library: SystemClass records, no second library
  bool reverse = false;         // top-level objects in reverse order, so the root comes last
  bool nested = false;          // car, queue, array and samples written in place instead of referenced
  bool singleObjectArray = false;  // ArraySingleObject instead of a BinaryArray of Ghost+Data
  bool reuseLayouts = true;     // ClassWithId for later samples instead of a full record each
  bool stringReference = false;  // the car id as a reference to a string written at top level
  bool boxedFloats = false;     // timeScale and speedScale declared Object and sent as typed primitives
  bool librariesInside = false;  // the system library record placed inside the root's member list
  bool longLengths = false;     // non-minimal 7-bit length prefixes
  bool trailingBytes = false;   // garbage after the message end
  bool shuffledMembers = false;  // class members in another order
  Nulls nulls = Nulls::Run256;
  int head = 0;                 // ring buffer start
  int capacity = -1;            // array length; -1 for the next 4 * 2^k
};

class NrbfStreamBuilder {
 public:
  static std::vector<uint8_t> Build(const GhostFile& file, const StreamVariant& variant);
};

}  // namespace vk::game::testing
