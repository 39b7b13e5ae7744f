#pragma once

#include <google/protobuf/message.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace api {

// Raised when bytes are not a valid encoding of the message type they are
// read as. Carries the type and a short reason, so the caller can log what
// was wrong and offer a retry; the target message is never left half-filled.
class ParseError : public std::runtime_error {
 public:
  ParseError(std::string typeName, std::string reason);

  const std::string& TypeName() const { return typeName_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string typeName_;
  std::string reason_;
};

// Decodes a whole byte string and merges it into `message`: scalars and
// strings in the input replace, sub-messages merge, lists append, fields of
// undeclared numbers are kept as unknown fields. A declared field that
// arrives with the wrong wire type (the usual sign of an answer of another
// type) is refused. On any fault `message` is left unchanged and ParseError
// is thrown.
void MergeFromBytes(google::protobuf::Message& message, std::string_view bytes);

// A fresh message of type T decoded from `bytes`; throws ParseError.
template <class T>
T Parse(std::string_view bytes) {
  T message;
  MergeFromBytes(message, bytes);
  return message;
}

// The wire encoding: known fields in ascending field number, then the kept
// unknown fields byte for byte.
std::string Encode(const google::protobuf::Message& message);

// True when both are of the same class and every field, list element and
// kept unknown field is equal; an absent sub-message equals only an absent one.
bool Equals(const google::protobuf::Message& a, const google::protobuf::Message& b);

// A hash consistent with Equals.
std::size_t HashCode(const google::protobuf::Message& message);

// The diagnostic text form: the message as proto3 JSON.
std::string ToJsonText(const google::protobuf::Message& message);

}  // namespace api
