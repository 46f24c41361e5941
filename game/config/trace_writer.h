#pragma once
// What happened during a run, as JSON lines: one flat object per event, "frame" (the engine's frame
// count) first, "event" second, then the event's own fields in the order given. Any part of the game
// writes through the static Write; the composition root installs the run's writer with SetCurrent, and
// without one (no --trace) Write does nothing and costs one branch.
//
//   TraceWriter::Write("window", {{"stack", "MainMenu"}, {"action", "open"}, {"window", "ConfirmDialog"},
//                                 {"depth", 1}});
//   -> {"frame":12,"event":"window","stack":"MainMenu","action":"open","window":"ConfirmDialog","depth":1}
//
// Each line is flushed as it is written, so a trace stays readable up to the moment of a crash.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace vk::game {

class TraceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TraceWriter {
 public:
  // A member written as a JSON object (made by Object()).
  struct Nested {
    std::string json;
  };
  // A member left out of this line (one that only some lines of an event carry).
  struct Absent {};
  // One member of an event: a text, a whole number, a real number, a truth value, null, a point
  // (three numbers, written as an array), a pair of whole numbers (before and after), an object, or
  // nothing at all.
  struct Field {
    using Point = std::array<double, 3>;
    using Pair = std::array<int64_t, 2>;
    using Value = std::variant<std::string_view, int64_t, double, bool, std::nullptr_t, Point, Pair, Nested, Absent>;
    Field(std::string_view k, std::string_view v) : key(k), value(v) {}
    Field(std::string_view k, const char* v) : key(k), value(std::string_view(v)) {}
    Field(std::string_view k, const std::string& v) : key(k), value(std::string_view(v)) {}
    Field(std::string_view k, int v) : key(k), value(static_cast<int64_t>(v)) {}
    Field(std::string_view k, int64_t v) : key(k), value(v) {}
    Field(std::string_view k, uint32_t v) : key(k), value(static_cast<int64_t>(v)) {}
    Field(std::string_view k, double v) : key(k), value(v) {}
    Field(std::string_view k, float v) : key(k), value(static_cast<double>(v)) {}
    Field(std::string_view k, bool v) : key(k), value(v) {}
    Field(std::string_view k, std::nullptr_t) : key(k), value(nullptr) {}
    Field(std::string_view k, Point v) : key(k), value(v) {}
    Field(std::string_view k, Pair v) : key(k), value(v) {}
    Field(std::string_view k, Nested v) : key(k), value(std::move(v)) {}
    Field(std::string_view k, Absent v) : key(k), value(v) {}
    std::string_view key;
    Value value;
  };

  // Writes to a file, replacing it; throws TraceError naming the file when it cannot be opened.
  explicit TraceWriter(const std::filesystem::path& path);
  // Writes to a stream the caller keeps alive (tests).
  explicit TraceWriter(std::ostream& out);
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  ~TraceWriter();

  // The run's writer, or nullptr. Not owned; the composition root clears it before the writer goes.
  static TraceWriter* Current() { return current_; }
  static void SetCurrent(TraceWriter* writer) { current_ = writer; }
  static bool Enabled() { return current_ != nullptr; }
  // One event to the current writer, if any.
  static void Write(std::string_view event, std::initializer_list<Field> fields = {});

  void WriteEvent(std::string_view event, std::initializer_list<Field> fields);
  int64_t Lines() const { return lines_; }

  // Members written as one object value, e.g. {"gas":true,"wheel":0.5}.
  static Nested Object(std::initializer_list<Field> members);

  // The JSON form of a text, quotes included.
  static std::string Quote(std::string_view text);

 private:
  static inline TraceWriter* current_ = nullptr;
  std::unique_ptr<std::ofstream> file_;
  std::ostream* out_;
  std::string line_;
  int64_t lines_ = 0;
};

}  // namespace vk::game
