// The wire encoding of the schema: pinned bytes, list forms, field order,
// declaration order and the schema's files.
#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WireBytes.h"
#include "api/MessageCodec.h"
#include "api/Messages.h"

namespace api {
namespace {

using google::protobuf::DescriptorPool;
using google::protobuf::Message;
using test::FromHex;
using test::ToHex;

// One row of the table: how to make the message, and its exact encoding in the format ToHex
// prints, so upper case with single spaces.
struct PinnedCase {
  const char* name;
  std::function<std::unique_ptr<Message>()> build;
  const char* hex;
};

// Wraps a typed filler into a builder that returns a new message as the base type on each call. T
// has to be named by the caller, because it cannot be deduced from a generic lambda.
template <class T>
std::function<std::unique_ptr<Message>()> Build(std::function<void(T&)> fill) {
  return [fill] {
    auto message = std::make_unique<T>();
    fill(*message);
    return message;
  };
}

TEST(WireFormat, PinnedEncodings) {
  // Two rules explain most rows: a plain field holding its default value is not written, while a
  // sub-message that is present is written even when empty. A tag is the field number shifted left
  // by three plus the wire type, so 28 is field 5 as a varint and 12 is field 2 with a length.
  const std::vector<PinnedCase> cases = {
      {"fresh message writes nothing", Build<AccountLoginResponse>([](auto&) {}), ""},
      {"head with defaults writes nothing", Build<CommonResponse>([](auto& m) { m.set_code(0); }), ""},
      {"default response with empty head", Build<DefaultResponse>([](auto& m) { m.mutable_head(); }), "0A 00"},
      {"failure head", Build<DefaultResponse>([](auto& m) {
         // A negative int32 is widened to 64 bits before encoding, so -3 takes ten varint bytes,
         // FD to the final 01. With its tag that makes 11 bytes, and the message field 1A 02 6E 6F
         // adds four, which gives the head length 0F.
         m.mutable_head()->set_code(-3);
         m.mutable_head()->set_message("no");
       }),
       "0A 0F 08 FD FF FF FF FF FF FF FF FF 01 1A 02 6E 6F"},
      {"free field 4 never written, is_reboot is 5", Build<CommonResponse>([](auto& m) { m.set_is_reboot(true); }),
       "28 01"},
      {"packed present ids", Build<PresentOpenRequest>([](auto& m) {
         // The list shares one tag and one length: 1 and 2 take a byte each and 300 takes two. 300
         // is 2 * 128 + 44, so the low seven bits 44 go first with the continuation bit as AC,
         // then 02. Together that is the length 04.
         for (int id : {1, 2, 300}) m.add_present_id_list(id);
       }),
       "12 04 01 02 AC 02"},
      {"empty id list writes no field", Build<PresentOpenRequest>([](auto& m) { m.mutable_head(); }), "0A 00"},
      {"present box request writes only its head", Build<PresentListRequest>([](auto& m) {
         // Without this the result would be zero bytes, since the type and page below hold their
         // default values; the present head alone produces 0A 00.
         m.mutable_head();
         m.set_type(PRESENT);
         m.set_page(0);
       }),
       "0A 00"},
      {"version 0 and EDITOR write nothing", Build<CommonRequest>([](auto& m) {
         m.set_version(0);
         m.set_platform(CommonRequest::EDITOR);
       }),
       ""},
      {"client head version 2 GOOGLE", Build<CommonRequest>([](auto& m) {
         // Neither value is a default, so both are written: 10 02 is field 2 with the version, 18
         // 02 is field 3 with GOOGLE, whose number is 2.
         m.set_version(2);
         m.set_platform(CommonRequest::GOOGLE);
       }),
       "10 02 18 02"},
      {"login without public id writes no field 3", Build<AccountLoginRequest>([](auto& m) {
         m.set_device_id("d");
         // Setting an empty string is the same as not setting it, so only the device id "d"
         // reaches the wire as 12 01 64.
         m.set_public_id("");
       }),
       "12 01 64"},
      {"reward PACK is 10", Build<Reward>([](auto& m) { m.set_type(Reward::PACK); }), "08 0A"},
      {"friend status NONE writes nothing", Build<SupportAccount>([](auto& m) { m.set_friend_status(NONE); }), ""},
      {"negative user id takes ten bytes", Build<SupportAccount>([](auto& m) { m.set_user_id(-1); }),
       "08 FF FF FF FF FF FF FF FF FF 01"},
      {"64-bit friend user id", Build<FriendUpdateRequest>([](auto& m) { m.set_friend_user_id(5000000000); }),
       "10 80 E4 97 D0 12"},
      {"64-bit master data size",
       Build<MasterDataResponse>([](auto& m) { m.add_master_data()->set_size(3000000000); }),
       "12 06 20 80 BC C1 96 0B"},
      {"empty value writes only the key", Build<UserProperty>([](auto& m) {
         // Only the key survives encoding, so a reader cannot tell an empty value from one never
         // set. List elements differ, as the next row shows: an empty one is written to keep its
         // place.
         m.set_key("k");
         m.set_value("");
       }),
       "0A 01 6B"},
      {"empty element of a string list is written", Build<UserInfoRequest>([](auto& m) { m.add_key_list(""); }),
       "12 00"},
      {"empty key list writes only the head", Build<UserInfoRequest>([](auto& m) { m.mutable_head(); }), "0A 00"},
      {"check request carries the product as field 3",
       Build<PurchaseCheckRequest>([](auto& m) { m.set_product_id("p"); }), "1A 01 70"},
      {"age NONE writes nothing",
       Build<PurchaseListRequest>([](auto& m) { m.set_age(PurchaseListRequest::NONE); }), ""},
      {"empty command writes only the head", Build<DebugCommandRequest>([](auto& m) { m.mutable_head(); }),
       "0A 00"},
      {"UTF-8 text travels as its bytes",
       Build<DebugCommandResponse>([](auto& m) { m.set_response("\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80"); }),
       "12 09 C3 BC E2 82 AC F0 9F 98 80"},
      {"a present zero expiry date is written", Build<Purchase>([](auto& m) { m.mutable_expiredate(); }), "22 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto message = c.build();
    const std::string bytes = Encode(*message);
    // Checks the encoder against the pinned text; the step after it checks the decoder, so a
    // matching mistake in both directions cannot hide.
    EXPECT_EQ(ToHex(bytes), c.hex);
    // Decoding the pinned bytes gives the same message back.
    std::unique_ptr<Message> decoded(message->New());
    // The target was just made with New(), which gives an empty message of the same concrete type,
    // so merging into it amounts to a plain parse.
    MergeFromBytes(*decoded, bytes);
    EXPECT_TRUE(Equals(*decoded, *message)) << ToJsonText(*decoded);
  }
}

// A missing head also reads as code 0 through head(), so has_head is what separates an empty head
// from none at all. Callers that need to know whether the server sent a head cannot rely on the
// code.
TEST(WireFormat, DefaultResponseBytesGiveAPresentHeadWithCodeZero) {
  const auto response = Parse<DefaultResponse>(FromHex("0A 00"));
  ASSERT_TRUE(response.has_head());
  EXPECT_EQ(response.head().code(), 0);
  EXPECT_FALSE(Parse<DefaultResponse>("").has_head());
}

TEST(WireFormat, RepeatedNumbersReadInPackedAndOneTagPerElementForm) {
  // The same list in each form a protobuf reader must accept: tag 12 opens a packed run of field
  // 2, tag 10 carries a single element. In the mixed row 10 01 gives 1, the one-byte run 12 01 02
  // gives 2, and 10 AC 02 gives 300, appended in that order.
  const std::vector<std::pair<const char*, const char*>> forms = {
      {"packed", "12 04 01 02 AC 02"},
      {"one tag per element", "10 01 10 02 10 AC 02"},
      {"mixed, appended in order", "10 01 12 01 02 10 AC 02"},
      {"two packed runs", "12 02 01 02 12 02 AC 02"},
  };
  for (const auto& [name, hex] : forms) {
    SCOPED_TRACE(name);
    const auto request = Parse<PresentOpenRequest>(FromHex(hex));
    EXPECT_EQ(std::vector<int>(request.present_id_list().begin(), request.present_id_list().end()),
              (std::vector<int>{1, 2, 300}));
    // Whatever form came in, the packed form goes out.
    EXPECT_EQ(ToHex(Encode(request)), "12 04 01 02 AC 02");
  }
}

// The schema keeps the declaration order (the accessors and the descriptor
// follow it); the encoding follows field number regardless.
TEST(WireFormat, LargerMessagesDeclareInSchemaOrderAndEncodeInNumberOrder) {
  // Lists the field numbers in the order the schema declares them; the expected wire order is
  // derived from the same list by sorting. For AccountLoginResponse, 8 is declared before 6 and 7
  // but must be written last.
  struct OrderCase {
    const char* type;
    std::vector<int> declared;
  };
  // Gaps are part of what is pinned: CommonResponse has no field 4, and PurchaseArchiveResponse
  // and PurchaseCheckRequest have no field 2. Using such a number for a new field changes the
  // declared list and fails the test.
  const std::vector<OrderCase> cases = {
      {"api.AccountLoginResponse", {1, 2, 3, 4, 5, 8, 6, 7}},
      {"api.UserHomeResponse", {1, 2, 3, 4, 6, 5, 7, 8}},
      {"api.SupportAccount", {1, 2, 3, 4, 6, 5}},
      {"api.PresentData", {1, 2, 5, 6, 7, 3, 4}},
      {"api.ProductItem", {7, 1, 8, 2, 3, 4, 5, 6}},
      {"api.PurchaseBuyRequest", {1, 2, 4, 3}},
      {"api.PurchaseArchiveResponse", {1, 3}},
      {"api.PurchaseCheckRequest", {1, 3}},
      {"api.CommonResponse", {1, 2, 3, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const auto* type = DescriptorPool::generated_pool()->FindMessageTypeByName(c.type);
    ASSERT_NE(type, nullptr);
    std::vector<int> declared;
    for (int i = 0; i < type->field_count(); ++i) declared.push_back(type->field(i)->number());
    EXPECT_EQ(declared, c.declared);

    // The prototype belongs to the factory and is shared and immutable; New() makes a separate
    // instance that the unique_ptr owns. The generated factory fits here because the descriptor
    // came from the generated pool.
    std::unique_ptr<Message> message(
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
    // Each field needs a value that is written, or its number would be missing from the wire.
    // Lists get a single element, so each number appears once and the result can be compared with
    // the sorted declaration.
    test::FillEveryField(*message);
    std::vector<int> sorted = c.declared;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(test::WireFieldOrder(Encode(*message)), sorted);
  }
}

TEST(WireFormat, EveryFileHasItsPackageImportsAndMessagesInOrder) {
  // What one schema file must contain. The lists are compared as vectors, so their order counts:
  // moving a message or an import within its file fails the test just as removing it does. Nested
  // types are not listed and show up only in the total at the end.
  struct FileCase {
    const char* file;
    std::vector<std::string> imports;
    std::vector<std::string> messages;
    std::vector<std::string> enums;
    std::vector<std::string> services;
  };
  const std::vector<FileCase> files = {
      {"common.proto",
       {"google/protobuf/timestamp.proto"},
       {"CommonRequest", "CommonResponse", "DefaultResponse", "Reward"},
       {},
       {}},
      {"account.proto",
       {"common.proto"},
       {"AccountLoginRequest", "AccountLoginResponse", "AccountPropsRequest", "AccountPropsGetRequest",
        "AccountPropsGetResponse", "MasterDataRequest", "MasterDataResponse", "AccountCheckRequest",
        "AccountCheckResponse", "PingRequest"},
       {"AccountPropType"},
       {"AccountService"}},
      {"user.proto",
       {"google/protobuf/timestamp.proto", "common.proto", "present.proto"},
       {"UserProperty", "UserUpdateRequest", "UserInfoRequest", "UserInfoResponse", "UserHomeRequest",
        "UserHomeResponse"},
       {},
       {"UserService"}},
      {"friend.proto",
       {"google/protobuf/timestamp.proto", "common.proto"},
       {"SupportAccount", "FriendSearchRequest", "FriendSearchResponse", "FriendListRequest", "FriendListResponse",
        "FriendUpdateRequest"},
       {"FriendStatus"},
       {"FriendService"}},
      {"item.proto", {}, {"ItemData"}, {}, {}},
      {"present.proto",
       {"google/protobuf/timestamp.proto", "common.proto", "item.proto"},
       {"PresentData", "PresentListRequest", "PresentListResponse", "PresentOpenRequest"},
       {"PresentType"},
       {"PresentService"}},
      {"purchase.proto",
       {"google/protobuf/timestamp.proto", "common.proto", "item.proto"},
       {"ProductItem", "Purchase", "PurchaseListRequest", "PurchaseListResponse", "PurchaseBuyRequest",
        "PurchaseBuyResponse", "PurchaseArchiveRequest", "PurchaseArchiveResponse", "PurchaseCheckRequest"},
       {},
       {"PurchaseService"}},
      {"debug.proto", {"common.proto"}, {"DebugCommandRequest", "DebugCommandResponse"}, {}, {"DebugService"}},
  };
  // Force every generated file to register with the pool.
  const Message* anchors[] = {&CommonRequest::default_instance(),    &PingRequest::default_instance(),
                              &UserHomeResponse::default_instance(), &SupportAccount::default_instance(),
                              &ItemData::default_instance(),         &PresentData::default_instance(),
                              &ProductItem::default_instance(),      &DebugCommandRequest::default_instance()};
  // There is one anchor per schema file. A file added to the list without an anchor stops the test
  // here instead of failing later in the pool lookup. Only the counts are compared, so choosing a
  // message from the right file is up to whoever edits the array.
  ASSERT_EQ(std::size(anchors), files.size());

  // Counts the top-level messages plus the types nested directly in them; enums and services are
  // left out.
  int classes = 0;
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    const auto* file = DescriptorPool::generated_pool()->FindFileByName(f.file);
    // Must stop the test, because the lines below dereference the file.
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->package(), "api");
    // The omission of default values and the keeping of unlisted enum numbers, which other tests
    // here pin, depend on the file being proto3.
    EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO3);
    std::vector<std::string> imports, messages, enums, services;
    for (int i = 0; i < file->dependency_count(); ++i) imports.push_back(file->dependency(i)->name());
    for (int i = 0; i < file->message_type_count(); ++i) {
      messages.push_back(file->message_type(i)->name());
      classes += 1 + file->message_type(i)->nested_type_count();
    }
    for (int i = 0; i < file->enum_type_count(); ++i) enums.push_back(file->enum_type(i)->name());
    for (int i = 0; i < file->service_count(); ++i) services.push_back(file->service(i)->name());
    EXPECT_EQ(imports, f.imports);
    EXPECT_EQ(messages, f.messages);
    EXPECT_EQ(enums, f.enums);
    EXPECT_EQ(services, f.services);
  }
  // The lists above name 42 top-level messages, so two nested types make up the rest. A new nested
  // message changes this number even though no list mentions it.
  EXPECT_EQ(classes, 44);
}

TEST(WireFormat, EnumsKeepTheirNumbersIncludingUnlistedOnes) {
  // 08 is field 1 as a varint and 0A is 10, the number of PACK.
  EXPECT_EQ(Parse<Reward>(FromHex("08 0A")).type(), Reward::PACK);
  // 77 is no value of FriendStatus; it is held as that number and written back.
  const auto account = Parse<SupportAccount>(FromHex("30 4D"));
  // Proto3 enums are open, so a number without a name is kept in the field itself. In the input,
  // 30 is field 6 as a varint and 4D is 77. Code that switches over the status must therefore
  // expect numbers outside the listed ones.
  EXPECT_EQ(static_cast<int>(account.friend_status()), 77);
  EXPECT_EQ(ToHex(Encode(account)), "30 4D");
}

}  // namespace
}  // namespace api
