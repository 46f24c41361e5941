// The text format's reader and the reflection text serializer over any text: every read either
// succeeds or raises Parser::DataEnd or TxtError, and a car table that reads writes back to the same table.

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "game/persistence/parser.h"
#include "game/persistence/txt_utils.h"

namespace fuzz {

struct Color {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;
  bool operator==(const Color&) const = default;
  VK_TXT_FIELDS(Color, r, g, b, a)
};

struct Car {
  std::string id;
  int32_t upgrade = 0;
  std::vector<Color> colors;
  bool operator==(const Car&) const = default;
  VK_TXT_FIELDS(Car, id, upgrade, colors)
};

// Has no comparison of its own; the round trip below compares the lists.
struct CarsInfo {
  std::vector<Car> list;
  VK_TXT_FIELDS(CarsInfo, list)
};

enum class Mode : int32_t { Simple, Advanced };

// Puts many field kinds into one type: enum, optional, owned pointer, set, deque and, through
// children, the type itself, so that nested text drives the serializer into recursion.
struct Everything {
  Mode mode = Mode::Simple;
  bool flag = false;
  char32_t letter = 0;
  char byte = 0;
  float ratio = 0;
  double precise = 0;
  int64_t big = 0;
  uint16_t small = 0;
  std::optional<int32_t> maybe;
  std::unique_ptr<Color> color;
  std::set<int32_t> unique;
  std::deque<std::string> pending;
  std::vector<Everything> children;
  VK_TXT_FIELDS(Everything, mode, flag, letter, byte, ratio, precise, big, small, maybe, color, unique, pending,
                children)
};

}  // namespace fuzz

VK_TXT_ENUM(fuzz::Mode, Simple, Advanced);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  using vk::game::Parser;
  using vk::game::TxtError;
  using vk::game::TxtUtils;

  // Every cursor operation, in an order chosen by the text itself.
  Parser parser(text);
  // The step limit bounds the time one input can take, however long the text is.
  for (int steps = 0; !parser.IsEnd() && steps < 4096; ++steps) {
    size_t before = parser.Position();
    try {
      // The next character picks the operation: '{' is 123, and 123 % 13 is 6, so Byte runs; '0'
      // is 48 and picks Quaternion.
      switch (parser.Peek() % 13) {
        case 0: parser.Int(); break;
        case 1: parser.Float(); break;
        case 2: parser.String(); break;
        case 3: parser.GetSentenceToEnd('{', '}'); break;
        case 4: parser.GetSentenceToLast('/'); break;
        case 5: parser.GetTheRestOfLine(); break;
        case 6: parser.Byte(); break;
        case 7: parser.SkipToNumber(); break;
        case 8: parser.GetList<int32_t>([](Parser& p) { return p.Int(); }); break;
        case 9: parser.Quaternion(); break;
        case 10: parser.GetWord(); break;
        case 11: parser.SkipToEnd('[', ']'); break;
        default: parser.Char(); break;
      }
    } catch (const Parser::DataEnd&) {
    }
    // An operation may stop without moving the cursor. Skipping a character then keeps the same
    // one from choosing the same operation until the steps run out.
    if (parser.Position() == before && !parser.IsEnd()) parser.SkipChar();
  }

  try {
    fuzz::CarsInfo cars = TxtUtils::Deserialize<fuzz::CarsInfo>(text);
    fuzz::CarsInfo back = TxtUtils::Deserialize<fuzz::CarsInfo>(TxtUtils::Serialize(cars));
    // Reached only when both reads succeed; a table that differs after writing and reading is
    // reported as a crash.
    if (back.list != cars.list) std::abort();
  } catch (const TxtError&) {
  }
  try {
    // Everything has no operator==, so the results are not compared. This block looks for crashes
    // and for exceptions other than TxtError while reading, writing and reading again.
    fuzz::Everything everything = TxtUtils::Deserialize<fuzz::Everything>(text);
    std::string written = TxtUtils::Serialize(everything);
    TxtUtils::Deserialize<fuzz::Everything>(written);
  } catch (const TxtError&) {
  }
  return 0;
}
