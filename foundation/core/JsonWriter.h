#pragma once
// Writes values and records as JSON text: a record as one object of its fields, named after them and
// in their order; numbers in the invariant form (shortest text that reads back to the same value);
// an enumeration by its name (its number when it has no names). The stored form of every record is written here.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "foundation/core/JsonValue.h"
#include "foundation/core/Reflect.h"

namespace foundation {

void WriteJsonString(std::string& out, std::string_view text);
void WriteJsonValue(std::string& out, const JsonValue& value);
void WriteJsonDouble(std::string& out, double value);

template <class T>
void WriteJson(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_floating_point_v<T>) {
    WriteJsonDouble(out, static_cast<double>(value));
  } else if constexpr (std::is_integral_v<T>) {
    fmt::format_to(std::back_inserter(out), "{}", value);
  } else if constexpr (std::is_enum_v<T>) {
    // By name where the enumeration has names, so the JSON reader's by-name rule reads it back.
    std::string_view name = EnumName(value);
    if (!name.empty())
      WriteJsonString(out, name);
    else
      fmt::format_to(std::back_inserter(out), "{}", static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    WriteJsonString(out, std::string_view(value));
  } else if constexpr (std::is_same_v<T, JsonValue>) {
    WriteJsonValue(out, value);
  } else if constexpr (Record<T>) {
    out += '{';
    bool first = true;
    ForEachField<T>([&](auto field) {
      if (!first) out += ',';
      first = false;
      WriteJsonString(out, field.name);
      out += ':';
      WriteJson(out, value.*(field.ptr));
    });
    out += '}';
  } else if constexpr (requires { value.begin(); value.end(); typename T::mapped_type; }) {
    out += '{';
    bool first = true;
    for (const auto& [k, v] : value) {
      if (!first) out += ',';
      first = false;
      WriteJsonString(out, k);
      out += ':';
      WriteJson(out, v);
    }
    out += '}';
  } else if constexpr (requires { value.begin(); value.end(); }) {
    out += '[';
    bool first = true;
    for (const auto& v : value) {
      if (!first) out += ',';
      first = false;
      WriteJson(out, v);
    }
    out += ']';
  } else {
    static_assert(sizeof(T) == 0, "no JSON form for this type");
  }
}

template <class T>
std::string ToJson(const T& value) {
  std::string out;
  WriteJson(out, value);
  return out;
}

}  // namespace foundation
