#pragma once
// Boxes a typed value as a JSON value, the form in which values are handed to the story scripts and
// read by name: numbers, booleans and texts as themselves, lists and records as JSON lists and objects,
// date-times as ISO-8601 text.
#include <type_traits>

#include "foundation/core/DateTime.h"
#include "foundation/core/JsonNode.h"
#include "foundation/core/JsonWriter.h"

namespace foundation {

template <class T>
JsonValue Box(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return JsonValue(value);
  } else if constexpr (std::is_integral_v<T>) {
    return JsonValue(static_cast<std::int64_t>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    return JsonValue(static_cast<double>(value));
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return JsonValue(std::string(std::string_view(value)));
  } else if constexpr (std::is_same_v<T, DateTime> || std::is_same_v<T, TimeSpan>) {
    return JsonValue(value.ToString());
  } else if constexpr (std::is_same_v<T, JsonValue>) {
    return value;
  } else {
    // Lists, maps and records through their JSON text.
    JsonNode node = JsonNode::Parse(ToJson(value));
    return node.Obj() ? *node.Obj() : JsonValue();
  }
}

}  // namespace foundation
