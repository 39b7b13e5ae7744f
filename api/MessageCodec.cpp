/*
 * Decodes, encodes, compares, hashes and prints protobuf messages through descriptors and
 * reflection, so the same functions serve any generated type. Decoding goes through a scratch
 * message: the runtime parses the bytes, a walk over the result rejects declared fields that came
 * in another wire type, and only then is the scratch merged into the caller's message. When the
 * runtime refuses the bytes, a separate scan of the raw encoding looks for an offset and a reason
 * to put into the ParseError. Comparison and hashing both work on the encoded bytes, so a change
 * to Encode changes them too.
 */
#include "api/MessageCodec.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/util/json_util.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace api {

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::UnknownField;
using google::protobuf::UnknownFieldSet;

// The runtime's own nesting limit; deeper input is refused by it too.
constexpr int kMaxDepth = 100;

// Takes the low three bits of a tag, or the -1 of UnknownWireType; 6, 7 and -1 all come out as
// "invalid".
const char* WireTypeName(int wireType) {
  switch (wireType) {
    case 0:
      return "varint";
    case 1:
      return "64-bit";
    case 2:
      return "length-delimited";
    case 3:
      return "group start";
    case 4:
      return "group end";
    case 5:
      return "32-bit";
    default:
      return "invalid";
  }
}

// Wire type 4 has no case because a parsed group is a single unknown field and its end tag is not
// kept as one.
int UnknownWireType(const UnknownField& field) {
  switch (field.type()) {
    case UnknownField::TYPE_VARINT:
      return 0;
    case UnknownField::TYPE_FIXED64:
      return 1;
    case UnknownField::TYPE_LENGTH_DELIMITED:
      return 2;
    case UnknownField::TYPE_GROUP:
      return 3;
    case UnknownField::TYPE_FIXED32:
      return 5;
  }
  return -1;
}

int ExpectedWireType(const FieldDescriptor& field) {
  switch (field.type()) {
    case FieldDescriptor::TYPE_STRING:
    case FieldDescriptor::TYPE_BYTES:
    case FieldDescriptor::TYPE_MESSAGE:
      return 2;
    case FieldDescriptor::TYPE_GROUP:
      return 3;
    case FieldDescriptor::TYPE_FIXED64:
    case FieldDescriptor::TYPE_SFIXED64:
    case FieldDescriptor::TYPE_DOUBLE:
      return 1;
    case FieldDescriptor::TYPE_FIXED32:
    case FieldDescriptor::TYPE_SFIXED32:
    case FieldDescriptor::TYPE_FLOAT:
      return 5;
    // The remaining types, which are the plain and zigzag integers, bool and enum, all travel as
    // varints.
    default:
      return 0;
  }
}

// The runtime keeps a declared field that arrives with another wire type as
// an unknown field. Such bytes were not written for this type, so they are
// reported instead of being carried along silently.
std::optional<std::string> FindMistypedField(const Message& message, const std::string& path) {
  const Descriptor* type = message.GetDescriptor();
  const Reflection* reflection = message.GetReflection();
  const UnknownFieldSet& unknown = reflection->GetUnknownFields(message);
  for (int i = 0; i < unknown.field_count(); ++i) {
    const UnknownField& field = unknown.field(i);
    // A number the type does not declare is passed over, so fields of a newer schema do not count
    // as faults. The first declared one ends the search.
    if (const FieldDescriptor* declared = type->FindFieldByNumber(field.number())) {
      // With path "user." and a singular int32 field id of number 1 that came as text, this reads
      // "field user.id (1) arrived as length-delimited, expected varint".
      return "field " + path + declared->name() + " (" + std::to_string(field.number()) + ") arrived as " +
             WireTypeName(UnknownWireType(field)) + ", expected " +
             (declared->is_packable() ? std::string("varint or length-delimited (packed)")
                                      : std::string(WireTypeName(ExpectedWireType(*declared))));
    }
  }
  std::vector<const FieldDescriptor*> present;
  // ListFields yields only fields that are set, so absent sub-messages are not visited and the
  // recursion ends with the data.
  reflection->ListFields(message, &present);
  for (const FieldDescriptor* field : present) {
    if (field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) {
      continue;
    }
    const std::string inner = path + field->name() + ".";
    if (field->is_repeated()) {
      for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
        if (auto fault = FindMistypedField(reflection->GetRepeatedMessage(message, field, i), inner)) {
          return fault;
        }
      }
    } else if (auto fault = FindMistypedField(reflection->GetMessage(message, field), inner)) {
      return fault;
    }
  }
  return std::nullopt;
}

// Decodes each sequence into its code point and checks that value, since well-formed lead and
// continuation bytes alone do not make valid UTF-8. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    // The smallest code point that needs this many bytes. It exposes overlong forms: C0 80 decodes
    // to 0, which is below 0x80.
    std::uint32_t min = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      min = 0x10000;
    } else {
      // A continuation byte without a lead, or a lead of 0xF8 and above.
      return false;
    }
    // The last byte needed sits at i + extra. A two-byte lead at index 4 of a 5-byte text needs
    // index 5 and is refused before the loop reads it.
    if (i + extra >= text.size()) {
      return false;
    }
    // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. E2 82 AC gives 2, then 0x82, then 0x20AC.
    std::uint32_t code = lead & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        return false;
      }
      code = (code << 6) | (next & 0x3F);
    }
    // Besides overlong forms this refuses values above the Unicode range and the surrogates, which
    // UTF-8 may not encode.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

// Walks the encoding once more to say where and why the runtime refused it.
// Only used after the runtime failed, so it explains; it never decides.
class WireFaultFinder {
 public:
  // Keeps a view, not a copy, so the bytes must outlive the finder. The returned texts own their
  // characters.
  explicit WireFaultFinder(std::string_view bytes) : bytes_(bytes) {}

  std::optional<std::string> Find(const Descriptor* type) {
    std::size_t pos = 0;
    return Scan(pos, bytes_.size(), type, 0, -1);
  }

 private:
  // Seven bits per byte, lowest group first: AC 02 gives 0x2C + (2 << 7) = 300. Reading stops
  // after ten bytes or at `end`. `pos` has moved even on failure, which is why Scan remembers
  // where the tag began.
  std::optional<std::uint64_t> ReadVarint(std::size_t& pos, std::size_t end) const {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64 && pos < end; shift += 7) {
      const auto byte = static_cast<unsigned char>(bytes_[pos++]);
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) {
        return value;
      }
    }
    return std::nullopt;
  }

  static std::string At(std::size_t pos) { return " at offset " + std::to_string(pos); }

  // Scans fields of `type` (null inside a group, whose contents are untyped)
  // from `pos` up to `end`. With `group` >= 0 the scan stops just after the
  // end tag of that group number, which must come before `end`.
  std::optional<std::string> Scan(std::size_t& pos, std::size_t end, const Descriptor* type, int depth,
                                  int group) const {
    if (depth > kMaxDepth) {
      return "nested deeper than " + std::to_string(kMaxDepth) + At(pos);
    }
    while (pos < end) {
      const std::size_t tagPos = pos;
      const auto tag = ReadVarint(pos, end);
      if (!tag) {
        return "truncated or overlong tag" + At(tagPos);
      }
      // Tag 0x12, for example, is field 2 with wire type 2. The number is range-checked while
      // still 64 bits wide, so the later casts to int cannot cut it.
      const std::uint64_t number = *tag >> 3;
      const int wireType = static_cast<int>(*tag & 7);
      if (number == 0 || number > 0x1FFFFFFF) {
        return "invalid field number " + std::to_string(number) + At(tagPos);
      }
      const std::string what = "field " + std::to_string(number);
      const FieldDescriptor* field = type ? type->FindFieldByNumber(static_cast<int>(number)) : nullptr;
      switch (wireType) {
        case 0:
          if (!ReadVarint(pos, end)) {
            return what + ": truncated or overlong varint" + At(tagPos);
          }
          break;
        case 1:
        case 5: {
          const std::size_t width = wireType == 1 ? 8 : 4;
          // `pos` never passes `end`, so this unsigned difference cannot wrap.
          if (end - pos < width) {
            return what + ": truncated " + WireTypeName(wireType) + " value" + At(tagPos);
          }
          pos += width;
          break;
        }
        case 2: {
          const auto length = ReadVarint(pos, end);
          if (!length) {
            return what + ": truncated or overlong length" + At(tagPos);
          }
          // Compared with the bytes left instead of adding to `pos`, because a huge 64-bit length
          // could overflow the sum.
          if (*length > end - pos) {
            return what + ": length " + std::to_string(*length) + At(tagPos) + " runs past the end (" +
                   std::to_string(end - pos) + " bytes left)";
          }
          const std::size_t payloadEnd = pos + static_cast<std::size_t>(*length);
          if (field && field->type() == FieldDescriptor::TYPE_MESSAGE) {
            // The nested scan moves a copy of the position but indexes the same `bytes_`, so
            // offsets in its faults count from the start of the whole input. Each level puts its
            // own field in front of the inner reason.
            std::size_t inner = pos;
            if (auto fault = Scan(inner, payloadEnd, field->message_type(), depth + 1, -1)) {
              return what + " (" + field->name() + "): " + *fault;
            }
          } else if (field && field->type() == FieldDescriptor::TYPE_STRING) {
            if (!IsValidUtf8(bytes_.substr(pos, payloadEnd - pos))) {
              return what + " (" + field->name() + "): text is not valid UTF-8" + At(tagPos);
            }
          } else if (field && field->is_packable()) {
            std::size_t inner = pos;
            while (inner < payloadEnd) {
              if (!ReadVarint(inner, payloadEnd)) {
                return what + " (" + field->name() + "): truncated packed element" + At(inner);
              }
            }
          }
          pos = payloadEnd;
          break;
        }
        case 3:
          // Here `pos` itself is passed on, because a group has no length: the nested scan finds
          // the end tag and leaves `pos` just behind it.
          if (auto fault = Scan(pos, end, nullptr, depth + 1, static_cast<int>(number))) {
            return fault;
          }
          break;
        case 4:
          // Outside a group `group` is -1, which no field number equals, so a stray end tag falls
          // through to the fault below.
          if (static_cast<int>(number) == group) {
            return std::nullopt;
          }
          return what + ": unexpected group end" + At(tagPos);
        default:
          return what + ": invalid wire type " + std::to_string(wireType) + At(tagPos);
      }
    }
    if (group >= 0) {
      return "group " + std::to_string(group) + " is not closed before the end";
    }
    return std::nullopt;
  }

  std::string_view bytes_;
};

}  // namespace

// The base class is initialised first, so the message is built from both strings before they are
// moved into the members.
ParseError::ParseError(std::string typeName, std::string reason)
    : std::runtime_error("cannot decode " + typeName + ": " + reason),
      typeName_(std::move(typeName)),
      reason_(std::move(reason)) {}

void MergeFromBytes(Message& message, std::string_view bytes) {
  const std::string& typeName = message.GetDescriptor()->full_name();
  // ParseFromArray takes its size as an int; this check keeps the cast below from changing the
  // value.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    throw ParseError(typeName, "input of " + std::to_string(bytes.size()) + " bytes is too large");
  }
  // Decode into a scratch message first so a fault never leaves `message` half-filled.
  std::unique_ptr<Message> scratch(message.New());
  if (!scratch->ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    std::optional<std::string> fault = WireFaultFinder(bytes).Find(message.GetDescriptor());
    // The scan may find nothing to object to although the runtime refused the input; the general
    // reason then stands in.
    throw ParseError(typeName, fault.value_or("not a valid encoding of this message"));
  }
  // Needs a successful parse, because it reads the unknown fields the runtime set aside in the
  // scratch message.
  if (auto fault = FindMistypedField(*scratch, "")) {
    throw ParseError(typeName, *fault);
  }
  message.MergeFrom(*scratch);
}

std::string Encode(const Message& message) {
  std::string bytes;
  if (!message.SerializeToString(&bytes)) {
    throw std::length_error("cannot encode " + message.GetDescriptor()->full_name() + ": too large");
  }
  return bytes;
}

bool Equals(const Message& a, const Message& b) {
  // Saves encoding the same object twice. Below, the descriptors are compared first, so messages
  // of different types are not encoded at all.
  if (&a == &b) {
    return true;
  }
  // Known fields are written in field-number order and kept unknown fields
  // verbatim, so equal encodings mean equal fields, lists and unknown fields.
  return a.GetDescriptor() == b.GetDescriptor() && Encode(a) == Encode(b);
}

// Encode's length_error passes through here and through Equals. std::hash promises equal results
// only within one run of the program, so the value is not fit for storing.
std::size_t HashCode(const Message& message) { return std::hash<std::string>{}(Encode(message)); }

std::string ToJsonText(const Message& message) {
  std::string text;
  google::protobuf::util::JsonPrintOptions options;
  // A failed conversion does not throw: the caller gets the type name and the reason in angle
  // brackets in place of JSON.
  const auto status = google::protobuf::util::MessageToJsonString(message, &text, options);
  if (!status.ok()) {
    return "<" + message.GetDescriptor()->full_name() + ": " + std::string(status.message()) + ">";
  }
  return text;
}

}  // namespace api
