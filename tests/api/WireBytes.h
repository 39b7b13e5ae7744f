#pragma once
// Small helpers for tests that look at encoded messages: hex in and out, the
// field numbers of an encoding in wire order, and a message with every field set.
#include <google/protobuf/message.h>

#include <string>
#include <string_view>
#include <vector>

namespace api::test {

// "0A 00" -> the two bytes 0x0A 0x00; spaces are ignored.
std::string FromHex(std::string_view hex);
// The bytes as upper-case hex pairs separated by single spaces.
std::string ToHex(std::string_view bytes);

// The top-level field numbers of an encoding, in the order they stand on the wire.
std::vector<int> WireFieldOrder(const std::string& bytes);

// Sets every field of `message` to a value that is written: numbers and enums
// to their field number (enums to their last value), strings to "s" + number,
// bools to true, sub-messages filled the same way, lists to one element.
void FillEveryField(google::protobuf::Message& message, int depth = 0);

}  // namespace api::test
