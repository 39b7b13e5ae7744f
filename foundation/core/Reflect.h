#pragma once
// Field tables for records. A record lists its stored fields once, in declaration order, with
//   static constexpr auto Fields() { return std::make_tuple(Field("id", &ItemData::id), ...); }
// and the JSON reader and writer, the value dump and the member access by name all walk that table,
// so a record's stored form is named exactly after its fields.
#include <array>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace foundation {

template <class C, class M>
struct FieldInfo {
  using Class = C;
  using Member = M;
  std::string_view name;
  M C::*ptr;
};

template <class C, class M>
constexpr FieldInfo<C, M> Field(std::string_view name, M C::*ptr) {
  return {name, ptr};
}

template <class T>
concept Record = requires { T::Fields(); };

// Calls f(fieldInfo) for every field of the record, in order.
template <Record T, class F>
constexpr void ForEachField(F&& f) {
  std::apply([&](auto... fields) { (f(fields), ...); }, T::Fields());
}

// Names of an enumeration's values, for the text forms of enumerations. Specialise with
//   static constexpr std::array<std::pair<E, std::string_view>, N> values{...};
template <class E>
struct EnumNames {
  static constexpr std::array<std::pair<E, std::string_view>, 0> values{};
};

template <class E>
constexpr bool EnumFromName(std::string_view name, E& out) {
  for (const auto& [value, text] : EnumNames<E>::values) {
    if (text == name) {
      out = value;
      return true;
    }
  }
  return false;
}

template <class E>
constexpr std::string_view EnumName(E value) {
  for (const auto& [v, text] : EnumNames<E>::values)
    if (v == value) return text;
  return {};
}

}  // namespace foundation
