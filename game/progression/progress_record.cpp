// The record tree of Progress and its text form.

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "game/config/engine.h"
#include "game/progression/preference.h"
#include "game/progression/progress.h"

namespace vk::game {

// --- Section ---------------------------------------------------------------------------------------

Progress::Section::Section(Parser& parser) {
  // The order must match ToText and CheckRecordText: ghost time, Simple record, Advanced record,
  // medal. Nothing marks the fields, so a change in one place shifts every value after it.
  ghostTime = static_cast<int32_t>(parser.UInt());
  record[0] = static_cast<int32_t>(parser.UInt());
  record[1] = static_cast<int32_t>(parser.UInt());
  medal = Medal(parser);
}

// The mode is looked up on every call, so changing the physics preference also changes what
// IsPlayed, IsBetter and RecordAsString answer. Ghost time and medals are shared by both modes.
int32_t Progress::Section::Record() const { return record[Preference::physics == Preference::Physics::Advanced ? 1 : 0]; }

// Replaces the time without comparing it and changes memory only; Progress::SaveRecord writes it
// to the store.
void Progress::Section::SetRecord(int32_t milliseconds) {
  record[Preference::physics == Preference::Physics::Advanced ? 1 : 0] = milliseconds;
}

std::string Progress::Section::RecordAsString() const {
  // The race clock's text: the score rounded half to even to hundredths, then minutes, seconds and
  // hundredths with two digits each part.
  int64_t milliseconds = Record();
  int64_t hundredths = milliseconds / 10;
  int64_t rest = milliseconds % 10;
  // 83455 ms is 8345 hundredths and 5 over; 8345 is odd, so it becomes 8346 and shows "01:23.46".
  // 83445 ms stays at the even 8344, "01:23.44".
  if (rest > 5 || (rest == 5 && hundredths % 2 != 0)) ++hundredths;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld.%02lld", static_cast<long long>(hundredths / 6000),
                static_cast<long long>((hundredths / 100) % 60), static_cast<long long>(hundredths % 100));
  return text;
}

// The order of the tests decides the unfinished cases: against an unfinished other the answer is
// true even when this one is unfinished too, and only then does a missing time here lose. Without
// the second test, 0 would beat every real time.
bool Progress::Section::IsBetter(const Section& other) const {
  if (other.Record() <= 0) return true;
  if (Record() <= 0) return false;
  return Record() <= other.Record();
}

void Progress::Section::ToText(DataWriter& writer) const {
  // Read back with UInt, which knows no sign: a value past 2^31 from a damaged text is written as the
  // same unsigned number, so it cannot shift every later value by a stray '-'.
  writer.Write(static_cast<uint32_t>(ghostTime));
  writer.Write(static_cast<uint32_t>(record[0]));
  writer.Write(static_cast<uint32_t>(record[1]));
  medal.ToText(writer);
}

// --- Type and Map ----------------------------------------------------------------------------------

Progress::Type::Type(Parser& parser) {
  for (Section& section : sections) section = Section(parser);
}

// A section outside 0 to 3 falls back to the full route, so at() cannot throw here.
Progress::Section& Progress::Type::SelectedSection() {
  int section = Progress::CurrentSelection().mapSection;
  return sections.at(static_cast<size_t>(section >= 0 && section < 4 ? section : 3));
}

void Progress::Type::ToText(DataWriter& writer) const {
  for (const Section& section : sections) section.ToText(writer);
}

Progress::Map::Map(Parser& parser) {
  for (Type& type : types) type = Type(parser);
}

Progress::Type& Progress::Map::SelectedType() { return types.at(Progress::CurrentSelection().mapType != 0 ? 1 : 0); }

void Progress::Map::ToText(DataWriter& writer) const {
  for (const Type& type : types) type.ToText(writer);
}

// --- Record ----------------------------------------------------------------------------------------

Progress::Record::Record(Parser& parser) {
  while (!parser.IsEnd()) {
    auto key = static_cast<int32_t>(parser.UInt());
    // The map is parsed even when its key is already known, because that moves the parser past its
    // text; otherwise the next key would be read from the middle of this map.
    Map map(parser);
    if (positions.find(key) == positions.end()) {
      positions.emplace(key, maps.size());
      maps.emplace_back(key, map);
    }
  }
}

// positions holds indexes into maps, not pointers, because the vector may move its elements as it
// grows. For the same reason a returned reference may not be kept across a call that can add
// another map.
Progress::Map& Progress::Record::GetMap(int32_t uniqueId) {
  auto it = positions.find(uniqueId);
  if (it != positions.end()) return maps[it->second].second;
  positions.emplace(uniqueId, maps.size());
  maps.emplace_back(uniqueId, Map());
  return maps.back().second;
}

// Unlike GetMap this adds nothing, so a lookup leaves the text form unchanged; an unknown id gives
// nullptr.
const Progress::Map* Progress::Record::FindMap(int32_t uniqueId) const {
  auto it = positions.find(uniqueId);
  return it == positions.end() ? nullptr : &maps[it->second].second;
}

Progress::Map& Progress::Record::SelectedMap() { return GetMap(Progress::CurrentSelection().mapUniqueId); }

void Progress::Record::ToText(DataWriter& writer) const {
  for (const auto& [key, map] : maps) {
    writer.Write(static_cast<uint32_t>(key));
    map.ToText(writer);
  }
}

// Walks the text once and stops at the first departure. An empty text is well formed and means no
// maps; the shortest map is a key, a space and eight times "0 0 0 A".
std::optional<std::string> Progress::CheckRecordText(std::string_view text) {
  // Each map: its key and a space, then 8 times three numbers with a space each and a medal A to P.
  size_t at = 0;
  uint32_t value = 0;
  // Reads one number with its space and moves past both; value is set only on success. The limit
  // is tested after each digit, so wide cannot overflow however long the digits run: 2147483647
  // passes, 2147483648 is refused at its last digit.
  auto number = [&](const char* what) -> std::optional<std::string> {
    size_t start = at;
    uint64_t wide = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
      wide = wide * 10 + static_cast<uint64_t>(text[at] - '0');
      if (wide > 0x7FFFFFFFu) return std::string(what) + " is too large at character offset " + std::to_string(start);
      ++at;
    }
    if (at == start) return std::string("a digit was expected for ") + what + " at character offset " + std::to_string(at);
    if (at >= text.size() || text[at] != ' ') {
      return std::string("a space was expected after ") + what + " at character offset " + std::to_string(at);
    }
    ++at;
    value = static_cast<uint32_t>(wide);
    return std::nullopt;
  };
  std::vector<uint32_t> keys;
  while (at < text.size()) {
    if (auto error = number("a map key")) return error;
    // Must come before the map's other numbers, which overwrite value.
    if (std::find(keys.begin(), keys.end(), value) != keys.end()) {
      return "the map key " + std::to_string(value) + " occurs twice";
    }
    keys.push_back(value);
    // Two directions with four sections each. No space follows a medal, so the next number starts
    // right after the letter; P is 65 + 15, all four medal bits set.
    for (int section = 0; section < 8; ++section) {
      for (const char* what : {"a ghost time", "a record", "a record"}) {
        if (auto error = number(what)) return error;
      }
      if (at >= text.size()) return "the text ends before a medal at character offset " + std::to_string(at);
      if (text[at] < 'A' || text[at] > 'P') {
        return "the medal character at character offset " + std::to_string(at) + " is not A to P";
      }
      ++at;
    }
  }
  return std::nullopt;
}

}  // namespace vk::game
