// Broken answers: each is refused with a ParseError that names the type and
// the fault, and the message being filled keeps what it had.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "WireBytes.h"
#include "api/MessageCodec.h"
#include "api/Messages.h"

namespace api {
namespace {

using google::protobuf::Message;
using test::FromHex;

struct BrokenCase {
  const char* name;
  std::function<std::unique_ptr<Message>()> make;
  std::string bytes;
  const char* reason;  // a part of the reason the error gives
};

template <class T>
std::unique_ptr<Message> Make() {
  return std::make_unique<T>();
}

std::string Repeat(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

TEST(ParseErrors, BrokenEncodingsAreRefusedWithAReason) {
  const std::vector<BrokenCase> cases = {
      {"tag without its length", Make<DefaultResponse>, FromHex("0A"), "truncated or overlong length"},
      {"varint cut off", Make<CommonResponse>, FromHex("08 FF"), "truncated or overlong varint"},
      {"varint longer than ten bytes", Make<CommonResponse>, FromHex("08 FF FF FF FF FF FF FF FF FF FF 01"),
       "varint"},
      {"length past the end", Make<DefaultResponse>, FromHex("0A 05 08 01"), "length 5 at offset 0 runs past"},
      {"giant length prefix", Make<DefaultResponse>, FromHex("0A FF FF FF FF 0F 08 01"), "runs past the end"},
      {"length past the end inside a list element", Make<UserInfoResponse>, FromHex("12 04 0A 09 61 62"),
       "property_list"},
      {"truncated fixed64", Make<ItemData>, FromHex("29 01 02"), "truncated 64-bit"},
      {"invalid wire type 7", Make<ItemData>, FromHex("0F"), "invalid wire type 7"},
      {"invalid wire type 6", Make<ItemData>, FromHex("08 01 16 00"), "invalid wire type 6"},
      {"field number 0", Make<ItemData>, FromHex("00 00"), "invalid field number 0"},
      {"unmatched group end", Make<ItemData>, FromHex("4C"), "unexpected group end"},
      {"group never closed", Make<ItemData>, FromHex("4B 08 01"), "not closed"},
      {"packed element cut off", Make<PresentOpenRequest>, FromHex("12 02 01 AC"), "truncated packed element"},
      {"text that is not UTF-8", Make<DebugCommandResponse>, FromHex("12 02 C3 28"), "not valid UTF-8"},
      {"text that is not UTF-8 in the head", Make<DefaultResponse>, FromHex("0A 03 1A 01 FF"), "not valid UTF-8"},
      {"groups nested past the limit", Make<ItemData>, Repeat(FromHex("4B"), 150) + Repeat(FromHex("4C"), 150),
       "nested deeper"},
      // A declared field that arrives with another wire type.
      {"head sent as a number", Make<DefaultResponse>, FromHex("08 01"), "head (1) arrived as varint"},
      {"number sent as text", Make<CommonResponse>, FromHex("0A 01 61"), "code (1) arrived as length-delimited"},
      {"mistyped field inside a list element", Make<FriendListResponse>, FromHex("12 03 0A 01 61"),
       "list.user_id (1)"},
      {"mistyped field inside a timestamp", Make<UserHomeResponse>, FromHex("32 03 0A 01 61"),
       "heart_send_time.seconds (1)"},
      {"packed field sent as 32-bit", Make<PresentOpenRequest>, FromHex("15 01 00 00 00"),
       "present_id_list (2) arrived as 32-bit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto message = c.make();
    try {
      MergeFromBytes(*message, c.bytes);
      ADD_FAILURE() << "accepted: " << ToJsonText(*message);
    } catch (const ParseError& error) {
      EXPECT_EQ(error.TypeName(), message->GetDescriptor()->full_name());
      EXPECT_NE(error.Reason().find(c.reason), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(error.TypeName()), std::string::npos);
    }
  }
}

// Bytes of one response read as another: caught where the wire types disagree.
TEST(ParseErrors, AnswerOfTheWrongTypeIsRefusedWhereTheWireShowsIt) {
  UserHomeResponse home;
  home.mutable_head();
  home.set_loginbonus_num(12);
  // UserInfoResponse's field 2 is a list of records, the home answer's a number.
  EXPECT_THROW(Parse<UserInfoResponse>(Encode(home)), ParseError);

  AccountLoginResponse login;
  login.mutable_head();
  login.set_public_id("abc");
  // PresentListResponse's field 2 is a list of presents; "abc" is no present.
  EXPECT_THROW(Parse<PresentListResponse>(Encode(login)), ParseError);
}

TEST(ParseErrors, ARefusedAnswerLeavesTheTargetAsItWas) {
  UserHomeResponse target;
  target.mutable_head()->set_code(4);
  target.add_friend_word_list("kept");
  const UserHomeResponse before = target;
  // A good word, a good count, then a cut-off list element.
  const std::string bytes = FromHex("2A 03 6E 65 77 10 05 22 07 08 01");
  EXPECT_THROW(MergeFromBytes(target, bytes), ParseError);
  EXPECT_TRUE(Equals(target, before));
}

}  // namespace
}  // namespace api
