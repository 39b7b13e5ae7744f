/*
 * Appends a JsonValue tree to a caller-owned string as compact JSON. WriteJsonValue picks the form
 * by the kind held and calls itself for list items and object entries, so it recurses as deep as
 * the value is nested. Object keys and string values go through the same escaping.
 */
#include "foundation/core/JsonWriter.h"

#include <any>
#include <cmath>

namespace foundation {

void WriteJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20)
          fmt::format_to(std::back_inserter(out), "\\u{:04x}", static_cast<unsigned>(c));
        else
          out += c;
    }
  }
  out += '"';
}

void WriteJsonDouble(std::string& out, double value) {
  // JSON has no form for NaN or infinities; they are written as 0 rather than as invalid text.
  if (!std::isfinite(value)) value = 0.0;
  fmt::format_to(std::back_inserter(out), "{}", value);
}

void WriteJsonValue(std::string& out, const JsonValue& value) {
  const auto& raw = value.Raw();
  // The case numbers are positions in JsonValue::Variant, so reordering its alternatives means
  // renumbering here.
  switch (raw.index()) {
    case 0: out += "null"; break;
    case 1: out += std::get<bool>(raw) ? "true" : "false"; break;
    case 2: {
      const fmt::format_int digits(std::get<std::int64_t>(raw));
      out.append(digits.data(), digits.size());
      break;
    }
    case 3: WriteJsonDouble(out, std::get<double>(raw)); break;
    case 4: WriteJsonString(out, std::get<std::string>(raw)); break;
    case 5: {
      out += '[';
      bool first = true;
      for (const auto& v : std::get<JsonArray>(raw)) {
        if (!first) out += ',';
        first = false;
        WriteJsonValue(out, v);
      }
      out += ']';
      break;
    }
    case 6: {
      out += '{';
      bool first = true;
      // Entries are written as stored, so repeated keys all appear.
      for (const auto& [k, v] : std::get<JsonObject>(raw).Entries()) {
        if (!first) out += ',';
        first = false;
        WriteJsonString(out, k);
        out += ':';
        WriteJsonValue(out, v);
      }
      out += '}';
      break;
    }
    default: out += "null"; break;  // a wrapped engine value has no JSON form
  }
}

}  // namespace foundation
