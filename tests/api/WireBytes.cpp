/*
 * Converts between hex text and raw bytes, and uses protobuf reflection to inspect or fill
 * messages without knowing their concrete type. The tests write expected encodings as hex, turn
 * them into bytes to decode, and turn encoded results back into hex to compare. Filling a message
 * and then reading its field numbers off the wire shows the order in which an encoder writes them.
 * The functions share no state, and bad input or an unsupported field type raises an exception.
 */
#include "WireBytes.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>

#include <cctype>
#include <stdexcept>

namespace api::test {

using google::protobuf::FieldDescriptor;

// Digits are collected in pair across spaces, so "0A03" and "0A 03" give the same two bytes. Any
// other character that is not a hex digit throws.
std::string FromHex(std::string_view hex) {
  std::string bytes;
  std::string pair;
  for (char c : hex) {
    if (c == ' ') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) throw std::invalid_argument("not hex");
    pair += c;
    if (pair.size() == 2) {
      bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
      pair.clear();
    }
  }
  // One digit is left over, so the input had an odd number of them.
  if (!pair.empty()) throw std::invalid_argument("odd hex length");
  return bytes;
}

std::string ToHex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  // Iterating as unsigned char keeps b >> 4 within 0 to 15; a negative char would index outside
  // the digits.
  for (unsigned char b : bytes) {
    if (!hex.empty()) hex += ' ';
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// Parses without a schema, so each field is kept in the order it was read. A list written with one
// tag per element yields its number once per element, a packed one just once.
std::vector<int> WireFieldOrder(const std::string& bytes) {
  google::protobuf::UnknownFieldSet fields;
  if (!fields.ParseFromString(bytes)) throw std::invalid_argument("not an encoding");
  std::vector<int> numbers;
  for (int i = 0; i < fields.field_count(); ++i) numbers.push_back(fields.field(i).number());
  return numbers;
}

void FillEveryField(google::protobuf::Message& message, int depth) {
  const auto* type = message.GetDescriptor();
  const auto* reflection = message.GetReflection();
  for (int i = 0; i < type->field_count(); ++i) {
    const FieldDescriptor* field = type->field(i);
    // Field numbers start at 1, so a number used as a value is never the zero that proto3 leaves
    // unwritten.
    const int n = field->number();
    const bool repeated = field->is_repeated();
    switch (field->cpp_type()) {
      case FieldDescriptor::CPPTYPE_INT32:
        repeated ? reflection->AddInt32(&message, field, n) : reflection->SetInt32(&message, field, n);
        break;
      case FieldDescriptor::CPPTYPE_INT64:
        repeated ? reflection->AddInt64(&message, field, n) : reflection->SetInt64(&message, field, n);
        break;
      case FieldDescriptor::CPPTYPE_BOOL:
        repeated ? reflection->AddBool(&message, field, true) : reflection->SetBool(&message, field, true);
        break;
      case FieldDescriptor::CPPTYPE_STRING: {
        const std::string text = "s" + std::to_string(n);
        repeated ? reflection->AddString(&message, field, text) : reflection->SetString(&message, field, text);
        break;
      }
      case FieldDescriptor::CPPTYPE_ENUM: {
        // The first value of a proto3 enum is zero and would not be written, hence the last one.
        const auto* last = field->enum_type()->value(field->enum_type()->value_count() - 1);
        repeated ? reflection->AddEnum(&message, field, last) : reflection->SetEnum(&message, field, last);
        break;
      }
      case FieldDescriptor::CPPTYPE_MESSAGE: {
        auto* inner =
            repeated ? reflection->AddMessage(&message, field) : reflection->MutableMessage(&message, field);
        // Bounds the recursion for message types that contain themselves. Messages down to depth 3
        // are filled; a sub-message below that is created but stays empty, and being present it is
        // still written.
        if (depth < 3) FillEveryField(*inner, depth + 1);
        break;
      }
      default:
        throw std::logic_error("field type not used by the schema: " + field->full_name());
    }
  }
}

}  // namespace api::test
