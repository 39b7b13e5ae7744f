#pragma once
// Renders a record's fields, and the elements of collections inside them, as an indented text tree for
// developer logs. Nesting grows only through collections; past depth 6 nothing more is written.
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "foundation/core/Reflect.h"

namespace foundation::VarDump {

namespace detail {
template <class T>
std::string TextOf(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_arithmetic_v<T>) {
    return fmt::format("{}", value);
  } else if constexpr (std::is_enum_v<T>) {
    auto name = EnumName(value);
    return name.empty() ? fmt::format("{}", static_cast<std::underlying_type_t<T>>(value)) : std::string(name);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return fmt::format("\"{}\"", std::string_view(value));
  } else if constexpr (requires { T::TypeName(); }) {
    return std::string(T::TypeName());
  } else if constexpr (requires { value.begin(); value.end(); }) {
    return "Collection";
  } else {
    return "Object";
  }
}
inline std::string Indent(int recursion) {
  if (recursion <= 0) return {};
  std::string s;
  for (int i = 0; i < recursion - 1; ++i) s += " |  ";
  return s + " |..";
}
}  // namespace detail

template <class T>
std::string Dump(const T& obj, int recursion);

template <class T>
std::string vstr(std::string_view name, const T& value, int recursion) {
  std::string out;
  if constexpr (std::is_pointer_v<T>) {
    if (!value) return fmt::format("{}{} = null\n", detail::Indent(recursion), name);
    return vstr(name, *value, recursion);
  } else {
    out += fmt::format("{}{} = {}\n", detail::Indent(recursion), name, detail::TextOf(value));
    if constexpr (!std::is_convertible_v<const T&, std::string_view> && requires { value.begin(); value.end(); }) {
      std::string elementIndent;
      for (int i = 0; i < recursion; ++i) elementIndent += " |  ";
      elementIndent += " |..";
      int i = 0;
      for (const auto& element : value) {
        out += fmt::format("{}{}[{}] = {}\n", elementIndent, name, i++, detail::TextOf(element));
        out += Dump(element, recursion + 2);
      }
    }
    return out;
  }
}

// The fields of a record, one line each; "(null)" for a null pointer; empty past depth 6.
template <class T>
std::string Dump(const T& obj, int recursion) {
  if (recursion > 6) return {};
  if constexpr (std::is_pointer_v<T>) {
    if (!obj) return "(null)";
    return Dump(*obj, recursion);
  } else if constexpr (Record<T>) {
    std::string out;
    ForEachField<T>([&](auto field) { out += vstr(field.name, obj.*(field.ptr), recursion); });
    return out;
  } else {
    return {};
  }
}

// Kept for call sites; writes nothing.
template <class T>
void Log(const T&, std::string_view) {}

}  // namespace foundation::VarDump
