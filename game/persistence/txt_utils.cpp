/*
 * Writes a record as one text in two parts, the structure with the field names and the data with
 * the values, and reads such a text back. Writer walks the record once, collecting values in a
 * DataWriter while it merges the names into a tree of Description nodes; the tree is then checked
 * and put in front of the data. Reader parses the structure into ReadDescription entries matched
 * to the current type, then follows them through the data in the same order. The registry at the
 * top supplies the derived record types for both directions.
 */
#include "game/persistence/txt_utils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/rounding.h"
#include "game/persistence/float_text.h"

namespace vk::game {

// ---------------------------------------------------------------------------------------------------
// Registry of derived record types
// ---------------------------------------------------------------------------------------------------

namespace {
// A function-local static is built on first use, so a registration made during the initialisation
// of globals finds the list ready.
std::vector<TxtRegistry::Entry>& Entries() {
  static std::vector<TxtRegistry::Entry> entries;
  return entries;
}
}  // namespace

// Repeating a registration keeps the first entry. A different derived type under the same name and
// base is a programming error, hence logic_error instead of TxtError.
void TxtRegistry::Add(Entry entry) {
  for (Entry& existing : Entries()) {
    if (existing.name == entry.name && existing.base == entry.base) {
      if (existing.derived != entry.derived) {
        throw std::logic_error("two record types registered under the name " + entry.name);
      }
      return;
    }
  }
  // Growing the vector can move its entries, which invalidates pointers from the Find functions
  // and views from NameOf. Register types before reading or writing starts.
  Entries().push_back(std::move(entry));
}

// Gives the first entry of that name, whatever its base. The reader takes just the type from it,
// and the field's prepare checks the base later.
const TxtRegistry::Entry* TxtRegistry::FindByName(std::string_view name) {
  for (const Entry& entry : Entries()) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Serves writing, where typeid gives the type of the object.
const TxtRegistry::Entry* TxtRegistry::FindByType(std::type_index derived, std::type_index base) {
  for (const Entry& entry : Entries()) {
    if (entry.derived == derived && entry.base == base) return &entry;
  }
  return nullptr;
}

// Serves reading, where the type is known by its description.
const TxtRegistry::Entry* TxtRegistry::FindByType(const TxtType* type, std::type_index base) {
  for (const Entry& entry : Entries()) {
    if (entry.type == type && entry.base == base) return &entry;
  }
  return nullptr;
}

std::string_view TxtRegistry::NameOf(const TxtType* type) {
  for (const Entry& entry : Entries()) {
    if (entry.type == type) return entry.name;
  }
  return {};
}

// ---------------------------------------------------------------------------------------------------
// Primitive values
// ---------------------------------------------------------------------------------------------------

namespace txt_detail {

// The reader takes a text up to the next double quote, so a quote inside would end it early and
// shift all values after it. The separator written after the text is stepped over in ReadPrimitive
// and SkipValue.
void WriteText(DataWriter& writer, std::string_view text) {
  if (text.find('"') != std::string_view::npos) {
    throw TxtError("the text \"" + std::string(text) + "\" holds a double quote, which the text format cannot hold");
  }
  writer.WriteAsString(text);
  writer.Write(DataWriter::separator);
}

void WriteFlag(DataWriter& writer, bool value) { writer.Write(value); }
void WriteCharacter(DataWriter& writer, char32_t value) { writer.Write(value); }
void WriteInteger(DataWriter& writer, int64_t value) { writer.Write(value); }
void WriteUnsigned(DataWriter& writer, uint64_t value) { writer.Write(value); }
void WriteFloat(DataWriter& writer, float value) { writer.Write(value); }
void WriteDouble(DataWriter& writer, double value) { writer.Write(value); }
void WriteWord(DataWriter& writer, std::string_view word) { writer.Write(word); }

namespace {

// The number must use up the whole text: "12" is accepted, "12px" and an empty text are not.
bool ParseWhole(std::string_view text, double& value) {
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::string Describe(const TxtPrimitiveValue& value) {
  switch (value.kind) {
    case TxtPrimitiveValue::Kind::Text:
      return "\"" + value.text + "\"";
    case TxtPrimitiveValue::Kind::Flag:
      return value.flag ? "1" : "0";
    case TxtPrimitiveValue::Kind::Character:
      return "character " + std::to_string(static_cast<uint32_t>(value.character));
    case TxtPrimitiveValue::Kind::Number:
      break;
  }
  return FloatText::Format(value.number);
}

// A flag counts as 1 or 0, a character as its code, and a text is parsed, so "12.5" gives 12.5.
// typeName is there for the error message.
double AsNumber(const TxtPrimitiveValue& value, std::string_view typeName) {
  switch (value.kind) {
    case TxtPrimitiveValue::Kind::Number:
      return value.number;
    case TxtPrimitiveValue::Kind::Flag:
      return value.flag ? 1.0 : 0.0;
    case TxtPrimitiveValue::Kind::Character:
      return static_cast<double>(value.character);
    case TxtPrimitiveValue::Kind::Text:
      break;
  }
  double number = 0;
  if (!ParseWhole(value.text, number)) {
    throw TxtError("the value " + Describe(value) + " is not a number for a field of type " + std::string(typeName));
  }
  return number;
}

}  // namespace

int64_t ToInteger(const TxtPrimitiveValue& value, long double min, long double max, std::string_view typeName) {
  // Rounding comes before the range check, so for a uint8_t field 255.4 becomes 255 and fits,
  // while 255.5 becomes 256 and throws.
  double number = engine::RoundHalfEven(AsNumber(value, typeName));
  // The finite test is needed because NaN compares false with both limits and would pass them.
  if (!std::isfinite(number) || number < min || number > max) {
    throw TxtError("the value " + Describe(value) + " does not fit a field of type " + std::string(typeName));
  }
  return static_cast<int64_t>(number);
}

float ToFloat(const TxtPrimitiveValue& value, std::string_view typeName) {
  if (value.kind == TxtPrimitiveValue::Kind::Number) return value.number;
  double number = AsNumber(value, typeName);
  // Converting a finite double beyond the float range is undefined in C++, so a text such as
  // "1e300" is turned into infinity here, with its sign kept.
  if (std::fabs(number) > std::numeric_limits<float>::max()) {
    return number < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(number);
}

std::string ToText(const TxtPrimitiveValue& value) {
  switch (value.kind) {
    case TxtPrimitiveValue::Kind::Text:
      return value.text;
    case TxtPrimitiveValue::Kind::Flag:
      return value.flag ? "1" : "0";
    case TxtPrimitiveValue::Kind::Character: {
      DataWriter writer;
      writer.Write(value.character);
      return writer.Text();
    }
    case TxtPrimitiveValue::Kind::Number:
      break;
  }
  // An unquoted value in a text field was read as a number, so the field receives the number's
  // formatted form, not the characters of the file.
  return FloatText::Format(value.number);
}

void FailEnumValue(const TxtPrimitiveValue& value, std::string_view typeName) {
  throw TxtError("the value " + Describe(value) + " is not a member of the " + std::string(typeName));
}

}  // namespace txt_detail

// ---------------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------------

namespace {

// One node of the merged structure: created the first time a field name is met under its parent and
// reused afterwards.
struct Description {
  // The root and the element nodes are created without Child and rely on this default.
  TxtType::Kind kind = TxtType::Kind::Object;
  std::string name;
  const TxtType* runtime = nullptr;  // the record type written under an object description
  std::string_view marker;           // full name written after "*" when runtime differs from the declared type
  std::vector<std::unique_ptr<Description>> children;
  // Every record under an object description must write exactly its children in order, or the data
  // part would not line up with the structure when read back.
  bool misaligned = false;
  // Stays at the maximum while no record has been written under this node, as with an empty
  // collection; Check then has nothing to compare.
  size_t fewestWritten = std::numeric_limits<size_t>::max();

  // Finds nodes by name, so the elements of a collection share one set of them. New names go to
  // the end, which is how a field that first appears in a later record is noticed as out of order.
  Description* Child(std::string_view childName, TxtType::Kind childKind) {
    for (auto& child : children) {
      if (child->name == childName) {
        if (child->kind != childKind) {
          throw TxtError("the field \"" + std::string(childName) + "\" holds values of different kinds");
        }
        return child.get();
      }
    }
    auto child = std::make_unique<Description>();
    child->kind = childKind;
    child->name = std::string(childName);
    children.push_back(std::move(child));
    return children.back().get();
  }

  // One unnamed child describes all the elements of a collection of records.
  Description* Element() {
    if (children.empty()) children.push_back(std::make_unique<Description>());
    return children.front().get();
  }
};

class Writer {
 public:
  std::string Run(const void* record, const TxtType& type) {
    Description root;
    WriteRecord(record, type, root, 0);
    // The structure is complete after the whole walk, since a late element may still add a field.
    // The check comes before any output, so a mismatch throws and no text is returned.
    Check(root, "the root record");
    std::string structure;
    WriteStructure(root, structure);
    return structure + data.Text();
  }

 private:
  void WriteRecord(const void* record, const TxtType& type, Description& description, int depth) {
    // ReadRecord makes the same test; both must agree, or the reader would look for braces that
    // were not written.
    if (type.fields.empty()) return;
    // A record can reach itself through a std::unique_ptr or a collection, so the depth is limited
    // to protect the stack.
    if (depth > TxtUtils::maxDepth) throw TxtError("records are nested too deeply to be written");
    data.Write('{');
    size_t written = 0;
    bool inOrder = true;
    for (const TxtFieldInfo& field : type.fields) {
      const void* value = field.get(record);
      // A null holder leaves nothing in the data, and this visit adds no name to the structure. On
      // reading, such a field is not touched.
      if (!value) continue;
      const TxtType* runtime = field.runtimeType(value);
      Description* child = description.Child(field.name, runtime->kind);
      switch (runtime->kind) {
        case TxtType::Kind::Enumerable:
          WriteCollection(value, *runtime, *child, depth + 1);
          break;
        case TxtType::Kind::Object:
          // The structure has room for one type per field, so the first record fixes it. A later
          // element whose field holds another type, even the plain base, is refused below.
          if (!child->runtime) {
            child->runtime = runtime;
            if (runtime != field.type()) child->marker = TxtRegistry::NameOf(runtime);
          } else if (child->runtime != runtime) {
            throw TxtError("the field \"" + child->name + "\" holds records of different types in one collection");
          }
          WriteRecord(value, *runtime, *child, depth + 1);
          break;
        case TxtType::Kind::Primitive:
          runtime->write(data, value);
          break;
      }
      // If a first record gave the children a and c, a second one writing a, b and c appends b at
      // index 2. As its second value b is compared with children[1], which is c, so the order is
      // broken.
      if (written >= description.children.size() || description.children[written].get() != child) inOrder = false;
      ++written;
    }
    data.Write('}');
    if (!inOrder || written != description.children.size()) description.misaligned = true;
    // Covers records written before a new field turned up. If the first element writes a and the
    // second a and b, the second matches its two children, but the minimum of 1 is below 2 and
    // Check throws.
    description.fewestWritten = std::min(description.fewestWritten, written);
  }

  void WriteCollection(const void* collection, const TxtType& type, Description& description, int depth) {
    const TxtType* element = type.element();
    // Element() is called even for an empty collection, so an empty list of records still appears
    // as "[{}]" in the structure.
    struct Context {
      Writer* writer;
      const TxtType* element;
      Description* description;
      int depth;
    } context{this, element, element->kind == TxtType::Kind::Object ? description.Element() : nullptr, depth};
    data.Write('[');
    type.forEach(collection, &context, [](void* c, const void* value) {
      auto& ctx = *static_cast<Context*>(c);
      if (ctx.description) {
        ctx.writer->WriteRecord(value, *ctx.element, *ctx.description, ctx.depth);
      } else {
        ctx.element->write(ctx.writer->data, value);
      }
    });
    data.Write(']');
  }

  // Works on the finished tree because a field added by the last record also affects the earlier
  // ones. A null field in the root alone passes, as a single record has no other to disagree with.
  static void Check(const Description& description, const std::string& where) {
    if (description.kind == TxtType::Kind::Object &&
        (description.misaligned || (description.fewestWritten != std::numeric_limits<size_t>::max() &&
                                    description.fewestWritten < description.children.size()))) {
      throw TxtError("the records of " + where +
                     " do not all hold the same fields (a field is null in some of them), so the text could not be "
                     "read back");
    }
    for (const auto& child : description.children) {
      Check(*child, child->name.empty() ? where + " elements" : "\"" + child->name + "\"");
    }
  }

  // A collection cars whose records have the plain fields id and upgrade gives "cars [{id upgrade
  // }]". With a marker, the registered name stands between the field name and the brace, as in
  // "part *Wing {".
  static void WriteStructure(const Description& description, std::string& out) {
    switch (description.kind) {
      case TxtType::Kind::Primitive:
        out += description.name;
        out += ' ';
        return;
      case TxtType::Kind::Object:
        if (!description.name.empty()) {
          out += description.name;
          out += ' ';
        }
        if (!description.marker.empty()) {
          out += '*';
          out += description.marker;
          out += ' ';
        }
        out += '{';
        break;
      case TxtType::Kind::Enumerable:
        out += description.name;
        out += ' ';
        out += '[';
        break;
    }
    for (const auto& child : description.children) WriteStructure(*child, out);
    out += description.kind == TxtType::Kind::Object ? '}' : ']';
  }

  DataWriter data;
};

// ---------------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------------

// One entry of the structure as read: the target field (none when the type has no field of that name,
// so that its value is skipped) and the type to create.
struct ReadDescription {
  std::string name;
  const TxtFieldInfo* field = nullptr;
  const TxtType* type = nullptr;
  std::vector<ReadDescription> children;  // fields of an object, or of a collection's record elements
  // Set for "[]" in the structure; it selects ReadPrimitive instead of ReadRecord for the
  // elements.
  bool primitiveElements = false;
};

class Reader {
 public:
  explicit Reader(std::string_view text) : parser(std::string(text)) {}

  // The record is filled in place as the data is read, so an error midway leaves the fields before
  // it already changed.
  void Run(void* record, const TxtType& type) {
    if (parser.IsEnd() || parser.Peek() != '{') throw Error("a reflection text starts with '{'");
    parser.SkipChar();
    std::vector<ReadDescription> root = ReadFieldList(&type, 0);
    ReadRecord(record, type, root, 0);
  }

 private:
  TxtError Error(const std::string& what) const {
    return TxtError(what + " (at character offset " + std::to_string(parser.Position()) + ")");
  }

  // The opening '{' must already be consumed; the closing '}' is consumed here. Names the type
  // lacks stay in the list without a field, because each still has a value in the data that must
  // be stepped over.
  std::vector<ReadDescription> ReadFieldList(const TxtType* type, int depth) {
    if (depth > TxtUtils::maxDepth) throw Error("the structure is nested too deeply");
    std::vector<ReadDescription> list;
    for (;;) {
      if (parser.IsEnd()) throw Error("the structure part ends before its closing '}'");
      if (parser.Peek() == '}') {
        parser.SkipChar();
        return list;
      }
      ReadDescription description;
      description.name = parser.GetWord();
      const TxtFieldInfo* field = type ? type->FindField(description.name) : nullptr;
      const TxtType* target = field ? field->type() : nullptr;
      if (!parser.IsEnd() && parser.Peek() == '*') {
        parser.SkipChar();
        std::string typeName = parser.GetWord();
        // The name is looked up for a known field alone, so a text that names a type removed
        // together with its field can still be read.
        if (field) {
          const TxtRegistry::Entry* entry = TxtRegistry::FindByName(typeName);
          if (!entry) throw Error("the type " + typeName + " named for \"" + description.name + "\" is unknown");
          target = entry->type;
        }
      }
      char32_t next = parser.Peek();
      if (next == '[') {
        parser.SkipChar();
        // A collection in the text where the type now has something else is treated like an
        // unknown name: its structure is passed over here and its value later by SkipValue. The
        // branch for '{' does the same.
        if (field && target->kind == TxtType::Kind::Enumerable) {
          ReadEnumerable(*target, description, depth);
        } else {
          parser.SkipToEnd('[', ']');
          field = nullptr;
        }
      } else if (next == '{') {
        parser.SkipChar();
        if (field && target->kind == TxtType::Kind::Object) {
          description.children = ReadFieldList(target, depth + 1);
        } else {
          parser.SkipToEnd('{', '}');
          field = nullptr;
        }
      } else if (field && target->kind != TxtType::Kind::Primitive) {
        field = nullptr;  // the text holds a plain value where the type now has a record: skip it
      }
      description.field = field;
      description.type = field ? target : nullptr;
      list.push_back(std::move(description));
    }
  }

  void ReadEnumerable(const TxtType& type, ReadDescription& description, int depth) {
    const TxtType* element = type.element();
    // Record elements have braces in the structure even when the list is empty, so a bare "[]" can
    // stand for plain elements alone.
    if (parser.Peek() == ']') {
      parser.SkipChar();
      if (element->kind != TxtType::Kind::Primitive) {
        throw Error("the structure gives plain elements for \"" + description.name + "\", whose elements are records");
      }
      description.primitiveElements = true;
      return;
    }
    if (element->kind != TxtType::Kind::Object) {
      throw Error("the structure gives record elements for \"" + description.name + "\", whose elements are plain");
    }
    parser.SkipChar();  // '{'
    description.children = ReadFieldList(element, depth + 1);
    parser.SkipChar();  // ']'
  }

  void ReadRecord(void* record, const TxtType& type, const std::vector<ReadDescription>& descriptions, int depth) {
    // A record without fields wrote nothing at all.
    if (type.fields.empty()) return;
    if (depth > TxtUtils::maxDepth) throw Error("the data is nested too deeply");
    parser.SkipChar();  // '{'
    for (const ReadDescription& description : descriptions) {
      // The entry has no target, but its value must still be consumed or the next field would read
      // it.
      if (!description.field) {
        SkipValue();
        continue;
      }
      // For a holder this creates a new value, so a std::unique_ptr or std::optional matched by
      // the text is no longer null. A named type that does not suit the field throws here.
      void* target = description.field->prepare(record, description.type);
      switch (description.type->kind) {
        case TxtType::Kind::Enumerable:
          ReadCollection(target, description, depth);
          break;
        case TxtType::Kind::Object:
          ReadRecord(target, *description.type, description.children, depth + 1);
          break;
        case TxtType::Kind::Primitive:
          ReadPrimitive(target, *description.type, description.name);
          break;
      }
    }
    parser.SkipChar();  // '}'
  }

  void ReadCollection(void* collection, const ReadDescription& description, int depth) {
    // Tested before clear, so the field keeps its elements when the read is refused.
    if (description.type->collection == TxtType::Collection::Unsupported) {
      throw TxtError("Other collections haven't been implemented yet");
    }
    const TxtType* element = description.type->element();
    // The elements in the text replace the old ones instead of being added to them.
    description.type->clear(collection);
    parser.SkipChar();  // '['
    struct Context {
      Reader* reader;
      const ReadDescription* description;
      const TxtType* element;
      int depth;
    } context{this, &description, element, depth};
    for (;;) {
      if (parser.IsEnd()) throw Error("the data of \"" + description.name + "\" ends before its closing ']'");
      if (parser.Peek() == ']') {
        parser.SkipChar();
        return;
      }
      size_t before = parser.Position();
      description.type->append(collection, &context, [](void* c, void* value) {
        auto& ctx = *static_cast<Context*>(c);
        if (ctx.description->primitiveElements) {
          ctx.reader->ReadPrimitive(value, *ctx.element, ctx.description->name);
        } else {
          ctx.reader->ReadRecord(value, *ctx.element, ctx.description->children, ctx.depth + 1);
        }
      });
      // Without this test, elements of a record type without fields would consume nothing and the
      // loop would add them without end.
      if (parser.Position() == before) {
        throw Error("an element of \"" + description.name + "\" holds no data");
      }
    }
  }

  void ReadPrimitive(void* target, const TxtType& type, const std::string& name) {
    size_t at = parser.Position();
    TxtPrimitiveValue value;
    // The quote is tested before the field's type, so a quoted value is accepted for a field of
    // another kind and left to assign to convert: "7" can fill an integer.
    if (parser.Peek() == '"') {
      parser.SkipChar();
      value.kind = TxtPrimitiveValue::Kind::Text;
      value.text = parser.GetSentence('"');
      parser.SkipChar();
    } else if (type.primitive == TxtType::Primitive::Bool) {
      value.kind = TxtPrimitiveValue::Kind::Flag;
      value.flag = parser.Bool();
    } else if (type.primitive == TxtType::Primitive::Char) {
      value.kind = TxtPrimitiveValue::Kind::Character;
      value.character = parser.Char();
    } else if (type.primitive == TxtType::Primitive::Enum) {
      // Enumeration values are written as member names.
      value.kind = TxtPrimitiveValue::Kind::Text;
      value.text = parser.GetWord();
      double number = 0;
      auto result = std::from_chars(value.text.data(), value.text.data() + value.text.size(), number);
      // A value without a member name was written as a number. The whole word must parse, so 7
      // becomes a number while Weak stays a text to be matched against the names.
      if (!value.text.empty() && result.ec == std::errc() && result.ptr == value.text.data() + value.text.size()) {
        value.kind = TxtPrimitiveValue::Kind::Number;
        value.number = static_cast<float>(number);
      }
    } else {
      value.kind = TxtPrimitiveValue::Kind::Number;
      value.number = parser.Float();
    }
    // assign knows neither the field nor its place in the text, so both are added to its message
    // here.
    try {
      type.assign(target, value);
    } catch (const TxtError& error) {
      throw TxtError(std::string(error.what()) + " (field \"" + name + "\" at character offset " + std::to_string(at) +
                     ")");
    }
  }

  // The value of a name the type no longer has.
  void SkipValue() {
    // No type is available for this value, so its first character decides how far to skip.
    char32_t c = parser.Char();
    if (c == '{') {
      parser.SkipToEnd('{', '}');
    } else if (c == '[') {
      parser.SkipToEnd('[', ']');
    } else if (c == '"') {
      parser.Skip('"');  // a text may hold spaces: skip to its closing quote, then its separator
      parser.SkipChar();
    } else if (c != ' ') {
      parser.Skip(' ');
    }
  }

  Parser parser;
};

}  // namespace

std::string TxtUtils::SerializeRecord(const void* record, const TxtType& type) {
  // The Writer gathers the data of one run, so each call needs a new one.
  Writer writer;
  return writer.Run(record, type);
}

void TxtUtils::DeserializeRecord(std::string_view text, void* record, const TxtType& type) {
  Reader reader(text);
  // The parser reports running out of text with its own exception; turning it into TxtError lets
  // callers handle a cut-off text like other malformed input.
  try {
    reader.Run(record, type);
  } catch (const Parser::DataEnd& end) {
    throw TxtError(std::string("the reflection text ends early: ") + end.what());
  }
}

}  // namespace vk::game
