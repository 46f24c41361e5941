/*
 * Writes game events as lines of JSON to a file or to a caller's stream. The static Write forwards
 * to the installed writer, whose WriteEvent builds the complete line in a reused buffer, then
 * writes and flushes it. WriteEvent and Object share the same helpers for quoting and values, and
 * both must drop Absent fields themselves before adding a key.
 */
#include "game/config/trace_writer.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "engine/core/time.h"

namespace vk::game {
namespace {

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += escaped;
        } else {
          out += c;  // UTF-8 passes through unchanged
        }
    }
  }
  out += '"';
}

void AppendValue(std::string& out, const TraceWriter::Field::Value& value) {
  if (const auto* s = std::get_if<std::string_view>(&value)) {
    AppendQuoted(out, *s);
  } else if (const auto* i = std::get_if<int64_t>(&value)) {
    out += std::to_string(*i);
  } else if (const auto* d = std::get_if<double>(&value)) {
    // JSON has no infinities or NaN.
    if (!std::isfinite(*d)) {
      out += "null";
    } else {
      char number[32];
      // Nine significant digits are enough to tell any two floats apart; 0.1f, widened to double,
      // is written as 0.100000001.
      std::snprintf(number, sizeof number, "%.9g", *d);
      out += number;
    }
  } else if (const auto* b = std::get_if<bool>(&value)) {
    out += *b ? "true" : "false";
  } else if (const auto* p = std::get_if<TraceWriter::Field::Point>(&value)) {
    out += '[';
    for (size_t i = 0; i < p->size(); ++i) {
      if (i > 0) out += ',';
      // Goes back through the double case, so a NaN coordinate becomes null while the other two
      // keep their numbers.
      AppendValue(out, (*p)[i]);
    }
    out += ']';
  } else if (const auto* pair = std::get_if<TraceWriter::Field::Pair>(&value)) {
    out += '[' + std::to_string((*pair)[0]) + ',' + std::to_string((*pair)[1]) + ']';
  } else if (const auto* nested = std::get_if<TraceWriter::Nested>(&value)) {
    // Already finished JSON from Object; quoting it would turn the object into a string.
    out += nested->json;
  } else {
    out += "null";
  }
}

}  // namespace

// The stream lives on the heap and out_ points at it. file_ is declared before out_, so it is set
// up by the time out_ reads it.
TraceWriter::TraceWriter(const std::filesystem::path& path)
    : file_(std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc)), out_(file_.get()) {
  if (!*file_) throw TraceError("cannot write the trace file '" + path.string() + "'");
}

TraceWriter::TraceWriter(std::ostream& out) : out_(&out) {}

TraceWriter::~TraceWriter() {
  // Clears the shared pointer only if it is this writer's, so destroying another one leaves the
  // installed writer in place.
  if (current_ == this) current_ = nullptr;
}

void TraceWriter::Write(std::string_view event, std::initializer_list<Field> fields) {
  if (current_ != nullptr) current_->WriteEvent(event, fields);
}

void TraceWriter::WriteEvent(std::string_view event, std::initializer_list<Field> fields) {
  line_.clear();
  line_ += "{\"frame\":";
  line_ += std::to_string(engine::Time::FrameCount());
  line_ += ",\"event\":";
  AppendQuoted(line_, event);
  for (const Field& f : fields) {
    if (std::holds_alternative<Absent>(f.value)) continue;
    // Always correct, since "frame" and "event" come before it on every line.
    line_ += ',';
    AppendQuoted(line_, f.key);
    line_ += ':';
    AppendValue(line_, f.value);
  }
  line_ += "}\n";
  out_->write(line_.data(), static_cast<std::streamsize>(line_.size()));
  out_->flush();
  ++lines_;
}

TraceWriter::Nested TraceWriter::Object(std::initializer_list<Field> members) {
  Nested nested{"{"};
  for (const Field& f : members) {
    if (std::holds_alternative<Absent>(f.value)) continue;
    // A size above 1 means that a member already follows the brace. Counting by position would
    // leave a stray comma when the first member is Absent.
    if (nested.json.size() > 1) nested.json += ',';
    AppendQuoted(nested.json, f.key);
    nested.json += ':';
    AppendValue(nested.json, f.value);
  }
  nested.json += '}';
  return nested;
}

std::string TraceWriter::Quote(std::string_view text) {
  std::string out;
  AppendQuoted(out, text);
  return out;
}

}  // namespace vk::game
