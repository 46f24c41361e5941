// The stored progress text, damaged in any way: reading never fails, and what was read writes back to
// a text that reads to the same record and passes the form check.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/progression/progress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vk::game::DataWriter;
  using vk::game::Parser;
  using vk::game::Progress;
  std::string text(reinterpret_cast<const char*>(data), size);
  Progress::CheckRecordText(text);
  Parser parser(text);
  Progress::Record record(parser);
  DataWriter writer;
  record.ToText(writer);
  Parser again(writer.Text());
  Progress::Record back(again);
  DataWriter second;
  back.ToText(second);
  if (second.Text() != writer.Text()) std::abort();
  // Numbers past 2^31 and medal bytes past P read back but are not of the stored form; anything else is.
  for (const auto& [key, map] : record.Maps()) {
    if (key < 0) return 0;
    for (int type = 0; type < 2; ++type) {
      for (int section = 0; section < 4; ++section) {
        const Progress::Section& s = map.GetType(type).GetSection(section);
        if (s.ghostTime < 0 || s.record[0] < 0 || s.record[1] < 0 || s.medal.content > 15) return 0;
      }
    }
  }
  if (Progress::CheckRecordText(writer.Text())) std::abort();
  return 0;
}
