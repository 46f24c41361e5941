/*
 * Describes C++ types as tables of plain function pointers, so that the serializer can walk a
 * value through void pointers without being a template itself. TxtTypeOf builds one TxtType per
 * type on first use: MakeType sorts the type into record, collection or primitive, and MakeField
 * and the traits supply the ways to read, write and create values. Descriptions refer to each
 * other through functions that are called later, not during building. The address of a TxtType
 * serves as the type's identity, and TxtRegistry links that identity to a name for derived
 * records.
 */
#pragma once
// Run-time descriptions of the types the reflection text serializer (TxtUtils) handles, built once per
// C++ type from templates: primitives (numbers, booleans, characters, texts, enumerations), records that
// publish their fields with VK_TXT_FIELDS, collections (std::vector as array, std::set and
// std::unordered_set as hash set, std::deque and std::queue as queue; other collections such as std::list
// can be written but not read), and the nullable holders std::unique_ptr and std::optional, whose empty
// value is a null field. A std::unique_ptr field may hold a derived record registered with
// TxtUtils::RegisterType; the text then names that type after the field.

#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <list>
#include <memory>
#include <optional>
#include <queue>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

#include "game/persistence/txt_fields.h"

namespace vk::game {

class DataWriter;
class Parser;

// A reflection text that cannot be written or read back; the message says what and where.
class TxtError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TxtType;

// A primitive value as read from the data part, before it is converted to the field's type.
struct TxtPrimitiveValue {
  // Says which member below holds the value. The kind follows the text more than the field, so a
  // quoted text can arrive at a numeric field and is then parsed as a number.
  enum class Kind : uint8_t { Text, Flag, Character, Number };
  Kind kind = Kind::Number;
  std::string text;
  bool flag = false;
  char32_t character = 0;
  float number = 0.0f;
};

// Type-erased access to one field; the record pointer must point to the record type the field was
// made for. Writing calls get and passes its result to runtimeType; reading calls prepare and
// fills the address it returns.
struct TxtFieldInfo {
  std::string_view name;
  // A function instead of a pointer, so that a record can hold its own type through a
  // std::unique_ptr: asking for the type at once would enter TxtTypeOf again while its static is
  // still being initialised.
  const TxtType* (*type)();                          // declared type of the value (holders unwrapped)
  bool nullable;                                     // held in a std::unique_ptr or std::optional
  const void* (*get)(const void* record);            // address of the value; null when the field holds none
  const TxtType* (*runtimeType)(const void* value);  // type of the value, which differs for derived records
  // Address to fill when reading; a holder gets a fresh value of `type` (the declared or a derived one).
  void* (*prepare)(void* record, const TxtType* type);
};

// Which members are set depends on kind: write and assign for a primitive, fields for a record,
// element to clear for a collection. The others stay null or empty, so check kind before calling
// one.
struct TxtType {
  enum class Kind : uint8_t { Primitive, Object, Enumerable };
  enum class Primitive : uint8_t { None, Text, Bool, Char, Number, Enum };
  enum class Collection : uint8_t { None, Array, HashSet, Queue, Unsupported };

  Kind kind = Kind::Primitive;
  Primitive primitive = Primitive::None;
  Collection collection = Collection::None;
  std::string_view cppName;  // for messages only

  // Primitives.
  void (*write)(DataWriter& writer, const void* value) = nullptr;
  void (*assign)(void* target, const TxtPrimitiveValue& value) = nullptr;  // throws TxtError when it does not fit

  // Records.
  std::span<const TxtFieldInfo> fields;

  // Collections.
  const TxtType* (*element)() = nullptr;
  // The context carries the caller's state, since a plain function pointer cannot capture
  // anything.
  void (*forEach)(const void* collection, void* context, void (*visit)(void* context, const void* element)) = nullptr;
  void (*append)(void* collection, void* context, void (*fill)(void* context, void* element)) = nullptr;
  void (*clear)(void* collection) = nullptr;

  // Compares exact names. Null tells the reader that the type has no such field, and the value is
  // then skipped.
  const TxtFieldInfo* FindField(std::string_view name) const {
    for (const TxtFieldInfo& field : fields) {
      if (field.name == name) return &field;
    }
    return nullptr;
  }
};

template <class T>
const TxtType& TxtTypeOf();

// Derived records that may stand in a std::unique_ptr field of their base, by the full name written
// after "*" in the text.
class TxtRegistry {
 public:
  // One pair of derived and base type. A type that may stand in fields of two bases needs an entry
  // for each, because emplace works on a std::unique_ptr of one particular base.
  struct Entry {
    std::string name;
    const TxtType* type;
    std::type_index derived;
    std::type_index base;
    void* (*emplace)(void* holder);  // holder: the std::unique_ptr<Base>; returns the new derived object
  };
  static void Add(Entry entry);
  static const Entry* FindByName(std::string_view name);
  static const Entry* FindByType(std::type_index derived, std::type_index base);
  static const Entry* FindByType(const TxtType* type, std::type_index base);
  // The full name a derived type was registered under; empty when it was not.
  static std::string_view NameOf(const TxtType* type);
};

namespace txt_detail {

template <class T>
concept Record = requires { T::TxtFields(); };

// Tells nullable holders from plain values. A std::unique_ptr with a custom deleter matches
// neither specialisation, so it counts as a plain value and fails to compile in MakePrimitive.
template <class T>
struct HolderTraits {
  static constexpr bool isHolder = false;
};
template <class T>
struct HolderTraits<std::unique_ptr<T>> {
  static constexpr bool isHolder = true;
  using Value = T;
};
template <class T>
struct HolderTraits<std::optional<T>> {
  static constexpr bool isHolder = true;
  using Value = T;
};

// The specialisations match the default allocators and comparators; a std::set with its own
// ordering is not taken as a collection.
template <class T>
struct CollectionTraits {
  static constexpr bool isCollection = false;
};
template <class E>
struct CollectionTraits<std::vector<E>> {
  static constexpr bool isCollection = true;
  static constexpr TxtType::Collection kind = TxtType::Collection::Array;
  using Element = E;
  static void Add(std::vector<E>& c, E&& e) { c.push_back(std::move(e)); }
};
template <class E>
struct CollectionTraits<std::set<E>> {
  static constexpr bool isCollection = true;
  static constexpr TxtType::Collection kind = TxtType::Collection::HashSet;
  using Element = E;
  // A duplicate in the text is dropped by insert without an error, so the set can end up smaller
  // than the list in the text.
  static void Add(std::set<E>& c, E&& e) { c.insert(std::move(e)); }
};
template <class E>
struct CollectionTraits<std::unordered_set<E>> {
  static constexpr bool isCollection = true;
  static constexpr TxtType::Collection kind = TxtType::Collection::HashSet;
  using Element = E;
  static void Add(std::unordered_set<E>& c, E&& e) { c.insert(std::move(e)); }
};
template <class E>
struct CollectionTraits<std::deque<E>> {
  static constexpr bool isCollection = true;
  static constexpr TxtType::Collection kind = TxtType::Collection::Queue;
  using Element = E;
  static void Add(std::deque<E>& c, E&& e) { c.push_back(std::move(e)); }
};
template <class E>
struct CollectionTraits<std::queue<E>> {
  static constexpr bool isCollection = true;
  static constexpr TxtType::Collection kind = TxtType::Collection::Queue;
  using Element = E;
  static void Add(std::queue<E>& c, E&& e) { c.push(std::move(e)); }
  // std::queue cannot be walked; its container can.
  template <class Visit>
  static void ForEach(const std::queue<E>& c, Visit visit) {
    // std::queue keeps its container in the protected member c. A derived class may name it, and
    // the resulting pointer to member belongs to std::queue itself, so it also works on a queue
    // that is not an Access object.
    struct Access : std::queue<E> {
      static const std::deque<E>& Items(const std::queue<E>& q) { return q.*(&Access::c); }
    };
    for (const E& e : Access::Items(c)) visit(e);
  }
};
template <class E>
struct CollectionTraits<std::list<E>> {
  static constexpr bool isCollection = true;
  static constexpr TxtType::Collection kind = TxtType::Collection::Unsupported;
  using Element = E;
  static void Add(std::list<E>& c, E&& e) { c.push_back(std::move(e)); }
};

template <class C, class Visit>
void ForEachElement(const C& c, Visit visit) {
  if constexpr (requires { CollectionTraits<C>::ForEach(c, visit); }) {
    CollectionTraits<C>::ForEach(c, visit);
  } else {
    for (const auto& e : c) visit(e);
  }
}

void WriteText(DataWriter& writer, std::string_view text);
void WriteFlag(DataWriter& writer, bool value);
void WriteCharacter(DataWriter& writer, char32_t value);
void WriteInteger(DataWriter& writer, int64_t value);
void WriteUnsigned(DataWriter& writer, uint64_t value);
void WriteFloat(DataWriter& writer, float value);
void WriteDouble(DataWriter& writer, double value);
void WriteWord(DataWriter& writer, std::string_view word);
// Converts a number read as a float to an integer of the given range, to the nearest value, halves to even.
int64_t ToInteger(const TxtPrimitiveValue& value, long double min, long double max, std::string_view typeName);
float ToFloat(const TxtPrimitiveValue& value, std::string_view typeName);
std::string ToText(const TxtPrimitiveValue& value);
[[noreturn]] void FailEnumValue(const TxtPrimitiveValue& value, std::string_view typeName);

// Chooses write and assign for T at compile time. The order of the tests matters: bool and the
// character types are integral too, so they must be caught before the integer branch or they would
// be handled as plain numbers.
template <class T>
TxtType MakePrimitive() {
  TxtType type;
  type.kind = TxtType::Kind::Primitive;
  if constexpr (std::is_same_v<T, std::string>) {
    type.primitive = TxtType::Primitive::Text;
    type.cppName = "text";
    type.write = [](DataWriter& w, const void* v) { WriteText(w, *static_cast<const std::string*>(v)); };
    type.assign = [](void* t, const TxtPrimitiveValue& v) { *static_cast<std::string*>(t) = ToText(v); };
  } else if constexpr (std::is_same_v<T, bool>) {
    type.primitive = TxtType::Primitive::Bool;
    type.cppName = "boolean";
    type.write = [](DataWriter& w, const void* v) { WriteFlag(w, *static_cast<const bool*>(v)); };
    // Without a flag the value is rounded and must give 0 or 1: 0.4 becomes false, 1.2 becomes
    // true and 2 throws.
    type.assign = [](void* t, const TxtPrimitiveValue& v) {
      *static_cast<bool*>(t) = v.kind == TxtPrimitiveValue::Kind::Flag ? v.flag : ToInteger(v, 0, 1, "boolean") != 0;
    };
  } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, char32_t>) {
    type.primitive = TxtType::Primitive::Char;
    type.cppName = "character";
    type.write = [](DataWriter& w, const void* v) {
      // The step through the unsigned type stops sign extension: where char is signed, the byte
      // 0xE9 would otherwise become 0xFFFFFFE9 instead of 0xE9.
      WriteCharacter(w, static_cast<char32_t>(static_cast<std::make_unsigned_t<T>>(*static_cast<const T*>(v))));
    };
    type.assign = [](void* t, const TxtPrimitiveValue& v) {
      char32_t c = v.kind == TxtPrimitiveValue::Kind::Character
                       ? v.character
                       : static_cast<char32_t>(ToInteger(v, 0, 0x10FFFF, "character"));
      if constexpr (std::is_same_v<T, char>) {
        if (c > 0xFF) throw TxtError("the character U+" + std::to_string(c) + " does not fit a one-byte character");
      }
      *static_cast<T*>(t) = static_cast<T>(c);
    };
  } else if constexpr (std::is_enum_v<T>) {
    type.primitive = TxtType::Primitive::Enum;
    type.cppName = "enumeration";
    type.write = [](DataWriter& w, const void* v) {
      T value = *static_cast<const T*>(v);
      // When two members share a value, the one listed first gives the name.
      for (const auto& [member, name] : TxtEnumNames<T>::values) {
        if (member == value) {
          WriteWord(w, name);
          return;
        }
      }
      // A value without a member name is written as its number.
      WriteInteger(w, static_cast<int64_t>(value));
    };
    type.assign = [](void* t, const TxtPrimitiveValue& v) {
      for (const auto& [member, name] : TxtEnumNames<T>::values) {
        if (v.kind == TxtPrimitiveValue::Kind::Text && name == v.text) {
          *static_cast<T*>(t) = member;
          return;
        }
      }
      using U = std::underlying_type_t<T>;
      // A number is accepted without checking that a member has it, which lets values written as
      // numbers be read back. It must fit the underlying type, so 300 throws for an enumeration
      // over uint8_t.
      if (v.kind == TxtPrimitiveValue::Kind::Number) {
        *static_cast<T*>(t) = static_cast<T>(ToInteger(v, static_cast<long double>(std::numeric_limits<U>::min()),
                                                       static_cast<long double>(std::numeric_limits<U>::max()),
                                                       "enumeration"));
        return;
      }
      FailEnumValue(v, "enumeration");
    };
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
    type.primitive = TxtType::Primitive::Number;
    type.cppName = std::is_same_v<T, float> ? "float" : "double";
    type.write = [](DataWriter& w, const void* v) {
      if constexpr (std::is_same_v<T, float>) {
        WriteFloat(w, *static_cast<const float*>(v));
      } else {
        WriteDouble(w, *static_cast<const double*>(v));
      }
    };
    type.assign = [](void* t, const TxtPrimitiveValue& v) { *static_cast<T*>(t) = ToFloat(v, "number"); };
  } else if constexpr (std::is_integral_v<T>) {
    type.primitive = TxtType::Primitive::Number;
    type.cppName = "integer";
    type.write = [](DataWriter& w, const void* v) {
      // Separate paths keep an unsigned value above the int64_t range from being written as a
      // negative number.
      if constexpr (std::is_signed_v<T>) {
        WriteInteger(w, static_cast<int64_t>(*static_cast<const T*>(v)));
      } else {
        WriteUnsigned(w, static_cast<uint64_t>(*static_cast<const T*>(v)));
      }
    };
    type.assign = [](void* t, const TxtPrimitiveValue& v) {
      *static_cast<T*>(t) = static_cast<T>(ToInteger(v, static_cast<long double>(std::numeric_limits<T>::min()),
                                                      static_cast<long double>(std::numeric_limits<T>::max()),
                                                      "integer"));
    };
  } else {
    // The condition depends on T, so the assertion fires when this branch is instantiated and not
    // merely when the template is parsed.
    static_assert(sizeof(T) == 0, "this type cannot be written as reflection text");
  }
  return type;
}

// The member pointer is a template argument, so the lambdas need no captures and can be stored as
// plain function pointers.
template <class Record, auto Member>
TxtFieldInfo MakeField(std::string_view name) {
  using M = std::remove_cvref_t<decltype(std::declval<Record&>().*Member)>;
  TxtFieldInfo field{};
  field.name = name;
  if constexpr (HolderTraits<M>::isHolder) {
    using V = typename HolderTraits<M>::Value;
    field.type = [] { return &TxtTypeOf<V>(); };
    field.nullable = true;
    field.get = [](const void* r) -> const void* {
      const M& holder = static_cast<const Record*>(r)->*Member;
      if (!holder) return nullptr;
      return static_cast<const void*>(&*holder);
    };
    if constexpr (std::is_polymorphic_v<V> && std::is_same_v<M, std::unique_ptr<V>>) {
      field.runtimeType = [](const void* v) -> const TxtType* {
        const V& value = *static_cast<const V*>(v);
        // V is polymorphic, so typeid looks at the object itself. The exact base needs no
        // registration; another type is looked up together with V, and being registered for a
        // different base is not enough.
        if (typeid(value) == typeid(V)) return &TxtTypeOf<V>();
        const TxtRegistry::Entry* entry = TxtRegistry::FindByType(typeid(value), typeid(V));
        if (!entry) throw TxtError(std::string("a derived record type (") + typeid(value).name() +
                                   ") is not registered with TxtUtils::RegisterType");
        return entry->type;
      };
    } else {
      field.runtimeType = [](const void*) { return &TxtTypeOf<V>(); };
    }
    field.prepare = [](void* r, const TxtType* type) -> void* {
      M& holder = static_cast<Record*>(r)->*Member;
      // Comparing addresses is enough, as TxtTypeOf returns the same object for a type on each
      // call. Both kinds of holder drop their old value here, so reading starts from a new one.
      if (type == &TxtTypeOf<V>()) {
        if constexpr (std::is_same_v<M, std::unique_ptr<V>>) {
          // A field of an abstract base can be read if the text names a registered derived type
          // after it.
          if constexpr (std::is_abstract_v<V>) {
            throw TxtError("the field names no type to create for an abstract record");
          } else {
            holder = std::make_unique<V>();
          }
        } else {
          holder.emplace();
        }
        return static_cast<void*>(&*holder);
      }
      // A std::optional cannot hold a derived type, so it goes straight to the throw.
      if constexpr (std::is_same_v<M, std::unique_ptr<V>>) {
        const TxtRegistry::Entry* entry = TxtRegistry::FindByType(type, typeid(V));
        if (entry) return entry->emplace(&holder);
      }
      throw TxtError("the named type is not a kind of the field's type");
    };
  } else {
    field.type = [] { return &TxtTypeOf<M>(); };
    field.nullable = false;
    field.get = [](const void* r) -> const void* { return &(static_cast<const Record*>(r)->*Member); };
    field.runtimeType = [](const void*) { return &TxtTypeOf<M>(); };
    // The member is handed out as it is, not reset, so fields of a nested record that the text
    // does not name keep their values.
    field.prepare = [](void* r, const TxtType* type) -> void* {
      if (type != &TxtTypeOf<M>()) throw TxtError("the named type does not match the field's type");
      return &(static_cast<Record*>(r)->*Member);
    };
  }
  return field;
}

// Expands the published tuple into one MakeField call per index, which keeps the order given in
// VK_TXT_FIELDS.
template <class Record, size_t... I>
auto MakeFields(std::index_sequence<I...>) {
  return std::array<TxtFieldInfo, sizeof...(I)>{
      MakeField<Record, std::get<I>(Record::TxtFields()).member>(std::get<I>(Record::TxtFields()).name)...};
}

template <class T>
TxtType MakeType() {
  TxtType type;
  if constexpr (Record<T>) {
    type.kind = TxtType::Kind::Object;
    type.cppName = "record";
    constexpr size_t count = std::tuple_size_v<decltype(T::TxtFields())>;
    // Static because type.fields is a span that merely refers to this array.
    static const auto fields = MakeFields<T>(std::make_index_sequence<count>{});
    type.fields = fields;
  } else if constexpr (CollectionTraits<T>::isCollection) {
    using E = typename CollectionTraits<T>::Element;
    // The structure part can show elements as plain, "[]", or as records, "[{...}]"; it has no
    // form for an inner collection or for a null element.
    static_assert(!CollectionTraits<E>::isCollection && !HolderTraits<E>::isHolder,
                  "collections of collections or of nullable values cannot be written as reflection text");
    type.kind = TxtType::Kind::Enumerable;
    type.collection = CollectionTraits<T>::kind;
    type.cppName = "collection";
    type.element = [] { return &TxtTypeOf<E>(); };
    type.forEach = [](const void* c, void* context, void (*visit)(void*, const void*)) {
      ForEachElement(*static_cast<const T*>(c), [&](const E& e) { visit(context, &e); });
    };
    type.append = [](void* c, void* context, void (*fill)(void*, void*)) {
      // Needs a default constructor. The element is filled before it is added because the place of
      // an element in a set follows from its value, which must be complete at insertion.
      E element{};
      fill(context, &element);
      CollectionTraits<T>::Add(*static_cast<T*>(c), std::move(element));
    };
    // Assigns an empty collection because std::queue has no clear function.
    type.clear = [](void* c) { *static_cast<T*>(c) = T{}; };
  } else {
    type = MakePrimitive<T>();
  }
  return type;
}

}  // namespace txt_detail

template <class T>
const TxtType& TxtTypeOf() {
  // Lives until the program ends. Pass it on by reference or pointer, as a copy has another
  // address and would compare as a different type.
  static const TxtType type = txt_detail::MakeType<T>();
  return type;
}

}  // namespace vk::game
