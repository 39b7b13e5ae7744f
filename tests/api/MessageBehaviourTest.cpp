// What every message class does beyond its fields: unknown fields kept and
// written back, merge, clone and equality.
#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <string>

#include "WireBytes.h"
#include "api/MessageCodec.h"
#include "api/Messages.h"

namespace api {
namespace {

using test::FromHex;
using test::ToHex;

// Lists the unknown field numbers of the message's own level in the order they were kept; nested
// messages are not searched.
std::vector<int> UnknownNumbers(const google::protobuf::Message& message) {
  const auto& unknown = message.GetReflection()->GetUnknownFields(message);
  std::vector<int> numbers;
  for (int i = 0; i < unknown.field_count(); ++i) numbers.push_back(unknown.field(i).number());
  return numbers;
}

// The tests below count on what the filler puts in: one friend word, an item num of 3 in the first
// login bonus and a heart time of 1 second.
UserHomeResponse FullHome() {
  UserHomeResponse home;
  test::FillEveryField(home);
  home.mutable_head()->set_access_token("token");
  return home;
}

TEST(MessageBehaviour, AnyResponseReadsAsDefaultResponseAndWritesBackWhole) {
  const std::string bytes = Encode(FullHome());
  const auto head = Parse<DefaultResponse>(bytes);
  ASSERT_TRUE(head.has_head());
  EXPECT_EQ(head.head().access_token(), "token");
  // The home answer's fields 2 to 8 are not declared in DefaultResponse, so they must all turn up
  // as unknown.
  EXPECT_EQ(UnknownNumbers(head), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
  // Head first, then the kept fields byte for byte: the original encoding.
  EXPECT_EQ(ToHex(Encode(head)), ToHex(bytes));
}

TEST(MessageBehaviour, PurchaseListBytesReadAsArchiveKeepTheProductsUnknown) {
  PurchaseListResponse list;
  test::FillEveryField(list);
  const auto archive = Parse<PurchaseArchiveResponse>(Encode(list));
  ASSERT_EQ(archive.purchase_list_size(), 1);
  EXPECT_TRUE(Equals(archive.purchase_list(0), list.purchase_list(0)));
  // The products travel as field 2, which the archive class does not declare.
  EXPECT_EQ(UnknownNumbers(archive), (std::vector<int>{2}));
  // Kept fields go after the declared ones, so the order changes but nothing is lost.
  EXPECT_TRUE(Equals(Parse<PurchaseListResponse>(Encode(archive)), list));
}

TEST(MessageBehaviour, FreeFieldNumbersAreReadAndKept) {
  struct KeptCase {
    const char* name;
    std::function<std::string(std::string_view)> roundTrip;
    const char* hex;
  };
  // A tag byte is the field number times 8 plus the wire type: 20 is field 4 as a varint, 78 field
  // 15 as a varint, 25 field 4 as fixed 32, 29 field 5 as fixed 64, and 4B and 4C open and close
  // group 9.
  const std::vector<KeptCase> cases = {
      {"common response field 4 (varint)", [](auto b) { return Encode(Parse<CommonResponse>(b)); }, "08 01 20 07"},
      {"field of a newer server inside a list element",
       [](auto b) { return Encode(Parse<FriendListResponse>(b)); }, "12 05 12 01 61 78 05"},
      {"fixed 32 and 64 bit kept", [](auto b) { return Encode(Parse<ItemData>(b)); },
       "25 01 02 03 04 29 01 02 03 04 05 06 07 08"},
      {"group kept", [](auto b) { return Encode(Parse<ItemData>(b)); }, "4B 08 01 4C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing the whole text means that the order and the exact bytes of the kept fields count,
    // not just their presence.
    EXPECT_EQ(ToHex(c.roundTrip(FromHex(c.hex))), c.hex);
  }
}

TEST(MessageBehaviour, LastScalarWinsAndRepeatedMessageFieldsMerge) {
  // code 1 then code 5; head given twice: once with code, once with a token.
  const auto scalar = Parse<CommonResponse>(FromHex("08 01 08 05"));
  EXPECT_EQ(scalar.code(), 5);
  // The first head carries 08 07, code 7, and the second 12 01 74, the token "t". Were the second
  // to replace the first, the code would be back at 0.
  const auto merged = Parse<DefaultResponse>(FromHex("0A 02 08 07 0A 03 12 01 74"));
  EXPECT_EQ(merged.head().code(), 7);
  EXPECT_EQ(merged.head().access_token(), "t");
}

TEST(MessageBehaviour, MergingDefaultsChangesNothingButAppendsLists) {
  UserHomeResponse target = FullHome();
  const UserHomeResponse before = target;
  UserHomeResponse defaults;
  // An empty string in a list is still an element, so the merge appends it, while the unset single
  // fields leave the target alone.
  defaults.add_friend_word_list("");
  target.MergeFrom(defaults);
  EXPECT_EQ(target.loginbonus_num(), before.loginbonus_num());
  EXPECT_EQ(target.head().access_token(), "token");
  ASSERT_EQ(target.friend_word_list_size(), 2);
  EXPECT_EQ(target.friend_word_list(1), "");
  // Merging bytes merges the same way as merging a decoded message.
  UserHomeResponse byBytes = before;
  MergeFromBytes(byBytes, Encode(defaults));
  EXPECT_TRUE(Equals(byBytes, target));
}

TEST(MessageBehaviour, CloneSharesNothingMutable) {
  const UserHomeResponse source = FullHome();
  // New gives an empty message of the same class that the caller owns, hence the unique_ptr;
  // CopyFrom then fills it.
  std::unique_ptr<UserHomeResponse> clone(source.New());
  clone->CopyFrom(source);
  ASSERT_TRUE(Equals(*clone, source));
  EXPECT_EQ(HashCode(*clone), HashCode(source));
  // The three changes touch a list, a message inside a list element and a single message field, so
  // an object shared at one of these places would show up in the source.
  clone->add_friend_word_list("more");
  clone->mutable_loginbonus_list(0)->mutable_itemdata()->set_num(99);
  clone->mutable_heart_send_time()->set_seconds(1000);
  EXPECT_EQ(source.friend_word_list_size(), 1);
  EXPECT_EQ(source.loginbonus_list(0).itemdata().num(), 3);
  EXPECT_EQ(source.heart_send_time().seconds(), 1);
  EXPECT_FALSE(Equals(*clone, source));
}

TEST(MessageBehaviour, EqualityTableIncludesPresenceUnknownFieldsAndClass) {
  const auto plain = Parse<CommonResponse>(FromHex("08 01"));
  const auto withUnknown = Parse<CommonResponse>(FromHex("08 01 20 07"));
  // 20 07 and 20 08 are the same unknown field 4 with the values 7 and 8, so these two messages
  // differ in an unknown value alone.
  const auto otherUnknown = Parse<CommonResponse>(FromHex("08 01 20 08"));
  DefaultResponse absentHead;
  DefaultResponse emptyHead;
  // Asking for the mutable head makes it present though nothing in it is set: it is written as 0A
  // 00, while an absent head writes nothing.
  emptyHead.mutable_head();
  // Same bytes, other class: an AccountPropsGetResponse with only a head.
  const auto otherClass = Parse<AccountPropsGetResponse>(Encode(emptyHead));

  EXPECT_TRUE(Equals(plain, Parse<CommonResponse>(FromHex("08 01"))));
  EXPECT_FALSE(Equals(plain, withUnknown));
  EXPECT_FALSE(Equals(withUnknown, otherUnknown));
  EXPECT_FALSE(Equals(absentHead, emptyHead));
  EXPECT_FALSE(Equals(emptyHead, otherClass));
  EXPECT_TRUE(Equals(Parse<DefaultResponse>(""), DefaultResponse()));
}

TEST(MessageBehaviour, ClearedStringIsOmittedAndReadsBackEmpty) {
  AccountLoginResponse response;
  response.set_redirect_host("https://elsewhere");
  // Setting the string back to empty is the same as never setting it, as the field has no presence
  // of its own on the wire.
  response.set_redirect_host("");
  EXPECT_EQ(Encode(response), "");
  EXPECT_EQ(Parse<AccountLoginResponse>(Encode(response)).redirect_host(), "");
  EXPECT_FALSE(Parse<AccountLoginResponse>(Encode(response)).has_player_summary());
}

TEST(MessageBehaviour, TextFormIsProtoJson) {
  AccountLoginResponse response;
  response.set_public_id("p");
  response.set_status(AccountLoginResponse::STAFF);
  response.mutable_player_summary()->set_coin_count(3);
  // Names come out in lower camel case, the enum by its name, and unset fields are left out. The
  // comparison is exact, so field order and the lack of spaces count too.
  EXPECT_EQ(ToJsonText(response), R"({"publicId":"p","status":"STAFF","playerSummary":{"coinCount":3}})");
}

}  // namespace
}  // namespace api
