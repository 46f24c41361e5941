#pragma once
// Records that write themselves to, and load themselves from, the positional text format. Nothing marks
// where a record starts or ends: its values follow each other in a fixed order that its reading repeats.

namespace vk::game {

class DataWriter;
class Parser;

class IWritableData {
 public:
  virtual ~IWritableData() = default;
  virtual void ToText(DataWriter& writer) const = 0;
};

class IReadableData {
 public:
  virtual ~IReadableData() = default;
  virtual void LoadFromText(Parser& parser) = 0;
};

// A record that goes both ways (the car's save-state data, its control state).
class IConvertibleToText : public IWritableData, public IReadableData {};

}  // namespace vk::game
