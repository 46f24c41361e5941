#pragma once
// How a record publishes its ordered public fields to the reflection text serializer (TxtUtils), in
// place of run-time reflection. Inside the record:
//
//   struct Car {
//     std::string id;
//     int32_t upgrade = 0;
//     std::vector<Color> colors;
//     VK_TXT_FIELDS(Car, id, upgrade, colors)
//   };
//
// The order given is the order of the fields in the text. An enumeration whose values appear in such a
// record publishes its member names once, at global namespace scope:
//
//   VK_TXT_ENUM(Preference::Blur, Disabled, Weak, Strong)

#include <array>
#include <string_view>
#include <tuple>
#include <utility>

namespace vk::game {

template <class Record, class Member>
struct TxtField {
  std::string_view name;
  Member Record::*member;
};
template <class Record, class Member>
TxtField(std::string_view, Member Record::*) -> TxtField<Record, Member>;

// Member names of an enumeration, specialised by VK_TXT_ENUM.
template <class E>
struct TxtEnumNames;

}  // namespace vk::game

#define VK_TXT_EXPAND(x) x
#define VK_TXT_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, NAME, ...) NAME
#define VK_TXT_EACH_1(m, t, x) m(t, x)
#define VK_TXT_EACH_2(m, t, x, ...) m(t, x), VK_TXT_EXPAND(VK_TXT_EACH_1(m, t, __VA_ARGS__))
#define VK_TXT_EACH_3(m, t, x, ...) m(t, x), VK_TXT_EXPAND(VK_TXT_EACH_2(m, t, __VA_ARGS__))
#define VK_TXT_EACH_4(m, t, x, ...) m(t, x), VK_TXT_EXPAND(VK_TXT_EACH_3(m, t, __VA_ARGS__))
#define VK_TXT_EACH_5(m, t, x, ...) m(t, x), VK_TXT_EXPAND(VK_TXT_EACH_4(m, t, __VA_ARGS__))
#define VK_TXT_EACH_6(m, t, x, ...) m(t, x), VK_TXT_EXPAND(VK_TXT_EACH_5(m, t, __VA_ARGS__))
#define VK_TXT_EACH_7(m, t, x, ...) m(t, x), VK_TXT_EXPAND(VK_TXT_EACH_6(m, t, __VA_ARGS__))
#define VK_TXT_EACH_8(m, t, x, ...) m(t, x), VK_TXT_EXPAND(VK_TXT_EACH_7(m, t, __VA_ARGS__))
#define VK_TXT_EACH_9(m, t, x, ...) m(t, x), VK_TXT_EXPAND(VK_TXT_EACH_8(m, t, __VA_ARGS__))
#define VK_TXT_EACH_10(m, t, x, ...) m(t, x), VK_TXT_EXPAND(VK_TXT_EACH_9(m, t, __VA_ARGS__))
#define VK_TXT_EACH_11(m, t, x, ...) m(t, x), VK_TXT_EXPAND(VK_TXT_EACH_10(m, t, __VA_ARGS__))
#define VK_TXT_EACH_12(m, t, x, ...) m(t, x), VK_TXT_EXPAND(VK_TXT_EACH_11(m, t, __VA_ARGS__))
#define VK_TXT_EACH_13(m, t, x, ...) m(t, x), VK_TXT_EXPAND(VK_TXT_EACH_12(m, t, __VA_ARGS__))
#define VK_TXT_EACH_14(m, t, x, ...) m(t, x), VK_TXT_EXPAND(VK_TXT_EACH_13(m, t, __VA_ARGS__))
#define VK_TXT_EACH_15(m, t, x, ...) m(t, x), VK_TXT_EXPAND(VK_TXT_EACH_14(m, t, __VA_ARGS__))
#define VK_TXT_EACH_16(m, t, x, ...) m(t, x), VK_TXT_EXPAND(VK_TXT_EACH_15(m, t, __VA_ARGS__))
#define VK_TXT_EACH(m, t, ...)                                                                                      \
  VK_TXT_EXPAND(VK_TXT_PICK(__VA_ARGS__, VK_TXT_EACH_16, VK_TXT_EACH_15, VK_TXT_EACH_14, VK_TXT_EACH_13,           \
                            VK_TXT_EACH_12, VK_TXT_EACH_11, VK_TXT_EACH_10, VK_TXT_EACH_9, VK_TXT_EACH_8,           \
                            VK_TXT_EACH_7, VK_TXT_EACH_6, VK_TXT_EACH_5, VK_TXT_EACH_4, VK_TXT_EACH_3,              \
                            VK_TXT_EACH_2, VK_TXT_EACH_1)(m, t, __VA_ARGS__))

#define VK_TXT_FIELD_ENTRY(Type, field) ::vk::game::TxtField{#field, &Type::field}
#define VK_TXT_ENUM_ENTRY(Type, member) std::pair{Type::member, std::string_view(#member)}

// Publishes the record's fields in text order (up to 16).
#define VK_TXT_FIELDS(Type, ...) \
  static constexpr auto TxtFields() { return std::make_tuple(VK_TXT_EACH(VK_TXT_FIELD_ENTRY, Type, __VA_ARGS__)); }

// Publishes an enumeration's member names (up to 16), used when its values are written.
#define VK_TXT_ENUM(Type, ...)                                                    \
  template <>                                                                     \
  struct vk::game::TxtEnumNames<Type> {                                           \
    static constexpr auto values = std::array{VK_TXT_EACH(VK_TXT_ENUM_ENTRY, Type, __VA_ARGS__)}; \
  }
