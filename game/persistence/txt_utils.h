#pragma once
// The reflection text serializer: turns a record into text and back through the fields it publishes
// (VK_TXT_FIELDS) instead of hand-written code per type. The text is a structure part that names the
// fields and their nesting once, then a data part that holds only the values:
//
//   {list [{id upgrade colors [{}]}]}{[{"Toreno" 0 []}{"MRtoo" 0 []}]}
//
// Elements of a collection share one merged description. Reading tolerates names the type no longer has
// (their values are skipped) and leaves fields the text does not name at their constructed values.
// Numbers are read as single-precision floats, so integers beyond 2^24 in magnitude may come back changed.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "game/persistence/data_writer.h"
#include "game/persistence/parser.h"
#include "game/persistence/txt_type.h"

namespace vk::game {

class TxtUtils {
 public:
  // Structure part followed by data part. Throws TxtError for values the text cannot hold (a text with a
  // double quote, records of one collection that do not hold the same fields).
  template <class T>
  static std::string Serialize(const T& record) {
    static_assert(txt_detail::Record<T>, "the root of a reflection text is a record with VK_TXT_FIELDS");
    return SerializeRecord(&record, TxtTypeOf<T>());
  }

  // Throws TxtError (including "Other collections haven't been implemented yet" for a collection type
  // that cannot be built) when the text cannot be read into a T.
  template <class T>
  static T Deserialize(std::string_view text) {
    static_assert(txt_detail::Record<T>, "the root of a reflection text is a record with VK_TXT_FIELDS");
    T record{};
    DeserializeRecord(text, &record, TxtTypeOf<T>());
    return record;
  }

  // A newly constructed T for a missing or empty text.
  template <class T>
  static T DeserializeOrDefault(std::string_view text) {
    if (text.empty()) return T{};
    return Deserialize<T>(text);
  }

  // True for collection types other than text.
  template <class T>
  static constexpr bool IsIEnumerable() {
    return txt_detail::CollectionTraits<T>::isCollection;
  }

  // Lets a std::unique_ptr<Base> field hold a Derived, named `fullName` in the text.
  template <class Derived, class Base>
  static void RegisterType(std::string fullName) {
    static_assert(std::is_base_of_v<Base, Derived> && std::is_polymorphic_v<Base>);
    TxtRegistry::Add({std::move(fullName), &TxtTypeOf<Derived>(), typeid(Derived), typeid(Base),
                      [](void* holder) -> void* {
                        auto created = std::make_unique<Derived>();
                        Derived* derived = created.get();
                        *static_cast<std::unique_ptr<Base>*>(holder) = std::move(created);
                        return derived;
                      }});
  }

  static std::string SerializeRecord(const void* record, const TxtType& type);
  static void DeserializeRecord(std::string_view text, void* record, const TxtType& type);

  // Records and collections nested deeper than this are refused, so a damaged text cannot exhaust the stack.
  static constexpr int maxDepth = 64;
};

template <class T>
T Parser::DeserializeTxt() {
  return TxtUtils::Deserialize<T>(String());
}

template <class T>
void DataWriter::SerializeToTxt(const T& value) {
  std::string text = TxtUtils::Serialize(value);
  // Quoted values are not escaped: a record with texts would end the quoted form early and be unreadable.
  if (text.find('"') != std::string::npos) {
    throw TxtError("a record with text fields cannot be embedded as a quoted value");
  }
  WriteAsString(text);
}

}  // namespace vk::game
