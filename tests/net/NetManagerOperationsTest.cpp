// Save data, presents, friends, purchases and the developer command through the local HTTPS server.
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "foundation/persistence/CryptPlayerPrefs.h"

namespace test {
namespace {

using net::NetException;
using net::NetManager;

class NetManagerOperationsTest : public NetFixture {
 protected:
  // A logged-in device: a stored token, as after a login.
  void LogIn() {
    server->Answer("/api/account/login", AnswerBody<api::AccountLoginResponse>(0, "tok-1", "", [](auto& r) {
                     r.set_public_id("P-1");
                     // Touching the submessage marks it as present in the answer even though none
                     // of its fields are set.
                     r.mutable_player_summary();
                   }));
    engine::Task<void> login = nm->DoLogin(false);
    Await(login);
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
    // the failure recorded.
    ASSERT_TRUE(nm->IsLogin());
  }
};

TEST_F(NetManagerOperationsTest, SaveDataGoesUpAsPropertiesAndComesBackAsTexts) {
  server->Answer("/api/user/update", AnswerBody<api::UserInfoResponse>());
  // Covers three kinds of upload value: a list of ids, a record with its JSON text, and a plain
  // text.
  foundation::SaveUploadData datas{
      {"PresentBox", std::vector<int>{3, 7}},
      {"PlayerData", foundation::UploadRecord{"PlayerData", R"({"you":null,"puzzleLevel":4})"}},
      {"WalletList", std::string("[]")},
  };
  engine::Task<bool> up = nm->SendSaveData(datas);
  EXPECT_TRUE(Await(up));
  auto sent = api::Parse<api::UserUpdateRequest>(server->SeenAt("/api/user/update").at(0).body);
  std::vector<std::pair<std::string, std::string>> props;
  for (auto& p : sent.property_list()) props.emplace_back(p.key(), p.value());
  // The puzzle level 4 is read out of the player's JSON and sent as a property of its own, next to
  // the unchanged text. Each present id turns into one "opened" property, 3 and 7 giving two. The
  // empty wallet list adds nothing. The comparison also fixes the order.
  EXPECT_EQ(props, (std::vector<std::pair<std::string, std::string>>{
                       {"ServerData.PuzzleLevel", "4"},
                       {"PlayerData", R"({"you":null,"puzzleLevel":4})"},
                       {"ServerData.Present.3", "opened"},
                       {"ServerData.Present.7", "opened"}}));

  // The server returns both properties whatever key is asked for, so the manager has to pick out
  // the wanted one itself.
  server->Answer("/api/user/info", AnswerBody<api::UserInfoResponse>(0, "", "", [](auto& r) {
                   auto add = [&](const char* k, const char* v) {
                     auto* p = r.add_property_list();
                     p->set_key(k);
                     p->set_value(v);
                   };
                   add("ServerData.Item.coin", "12");
                   add("PlayerInfo", R"({"SendWord":"hi"})");
                 }));
  engine::Task<std::optional<std::string>> one = nm->RecvSaveData(std::string("PlayerInfo"));
  EXPECT_EQ(Await(one), std::optional<std::string>(R"({"SendWord":"hi"})"));
  auto asked = api::Parse<api::UserInfoRequest>(server->SeenAt("/api/user/info").at(0).body);
  ASSERT_EQ(asked.key_list_size(), 1);
  EXPECT_EQ(asked.key_list(0), "PlayerInfo");
  // A key that the answer doesn't contain gives no value, which callers can tell apart from an
  // empty text.
  engine::Task<std::optional<std::string>> none = nm->RecvSaveData(std::string("Diary"));
  EXPECT_EQ(Await(none), std::nullopt);
  engine::Task<std::map<std::string, std::string>> all = nm->RecvSaveData();
  auto texts = Await(all);
  // The item property is turned back into inventory JSON: the last part of the key, "coin",
  // becomes the id and "12" a numeric count. The dates 1 and 2 are fixed values, not the time of
  // the call.
  EXPECT_EQ(texts.at("Inventory"), R"({"m_itemList":[{"id":"coin","count":12,"updateDate":1,"uploadDate":2}]})");
  EXPECT_FALSE(nm->IsSaveDataExpired());
  // Each of the three downloads also fetches the purchase archive. No login took place in this
  // test, so none of the requests stem from one.
  EXPECT_EQ(server->SeenAt("/api/purchase/archive").size(), 3u);

  // A broken value fails the whole upload before anything is sent.
  engine::Task<bool> bad = nm->SendSaveData({{"PresentBox", std::string("3")}});
  // A present box must be a list of ids, so a text is rejected with an exception. The count of 1
  // below is the earlier, valid upload.
  EXPECT_THROW(Rethrow(FailureOf(std::move(bad))), std::invalid_argument);
  EXPECT_EQ(server->SeenAt("/api/user/update").size(), 1u);
}

TEST_F(NetManagerOperationsTest, SaveDataUploadsReachTheManagerThroughTheSaveDataService) {
  // The save data code knows only this interface. The engine must have the manager registered
  // under it, or uploads would find no service at all.
  auto* network = eng().GetService<foundation::ISaveDataNetwork>();
  ASSERT_NE(network, nullptr);
  EXPECT_FALSE(network->IsOfflineMode());
  server->Answer("/api/user/update", AnswerBody<api::UserInfoResponse>());
  engine::Task<bool> up = network->SendSaveData({{"Settings", std::string("{}")}});
  EXPECT_TRUE(Await(up));
  EXPECT_EQ(server->SeenAt("/api/user/update").size(), 1u);
}

TEST_F(NetManagerOperationsTest, PresentListNeedsALoginAndClearsThePublicIdOnFailure) {
  // Stored up front to tell two failures apart: a refusal for want of a login keeps the id, while
  // an error from the server clears it.
  foundation::CryptPlayerPrefs::SetString("publicId", "P-9");
  engine::Task<std::vector<NetManager::PresentEntry>> early = nm->GetPresentList(NetManager::PresentBoxType::PRESENTBOX);
  // EXPECT_THROW checks only the type, so the exception is caught by hand to read its code and
  // text.
  try {
    Rethrow(FailureOf(std::move(early)));
  } catch (const NetException& e) {
    // The manager raises this code itself; the empty request list below shows that the server was
    // never asked.
    EXPECT_EQ(e.Code(), 9999);
    EXPECT_STREQ(e.what(), "not logged in");
  }
  EXPECT_TRUE(server->Seen().empty());
  EXPECT_EQ(NetManager::PublicId(), "P-9");

  LogIn();
  server->Answer("/api/present/list", AnswerBody<api::PresentListResponse>(0, "", "", [](auto& r) {
                   auto* p = r.add_list();
                   p->set_present_id(5);
                   p->set_title("Gift");
                   p->mutable_create_time()->set_seconds(86400);
                   p->mutable_itemdata()->set_master_id("Coin");
                   p->mutable_itemdata()->set_num(30);
                 }));
  engine::Task<std::vector<NetManager::PresentEntry>> bonus = nm->GetPresentList(NetManager::PresentBoxType::LOGINBONUS);
  auto entries = Await(bonus);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].m_id, 5);
  EXPECT_EQ(entries[0].m_title, "Gift");
  // The creation time of 86400 seconds is exactly one day after the epoch, hence 2 January 1970.
  EXPECT_EQ(entries[0].m_timestamp, foundation::DateTime::FromCivil(1970, 1, 2));
  EXPECT_EQ(entries[0].m_itemData.num(), 30);
  auto sent = api::Parse<api::PresentListRequest>(server->SeenAt("/api/present/list").at(0).body);
  EXPECT_EQ(sent.type(), api::LOGINBONUS);
  EXPECT_EQ(sent.page(), 0);
  engine::Task<std::vector<NetManager::PresentEntry>> box = nm->GetPresentList(NetManager::PresentBoxType::PRESENTBOX);
  Await(box);
  // The box type is translated for the wire, and the names differ: PRESENTBOX is sent as PRESENT.
  EXPECT_EQ(api::Parse<api::PresentListRequest>(server->SeenAt("/api/present/list").at(1).body).type(), api::PRESENT);

  // The HTTP exchange succeeds here; the failure is the code 3001 in the answer's head, which the
  // manager turns into an exception.
  server->Answer("/api/present/list", AnswerBody<api::PresentListResponse>(3001, "", "expired"));
  engine::Task<std::vector<NetManager::PresentEntry>> failed = nm->GetPresentList(NetManager::PresentBoxType::PRESENTBOX);
  EXPECT_THROW(Rethrow(FailureOf(std::move(failed))), NetException);
  EXPECT_EQ(NetManager::PublicId(), "");
}

TEST_F(NetManagerOperationsTest, PurchasesCheckFirstAndSetUpTheWallet) {
  server->Answer("/api/purchase/buy", AnswerBody<api::PurchaseBuyResponse>(0, "", "", [](auto& r) {
                   r.add_purchase_list()->set_count(100);
                 }));
  engine::Task<bool> receipt = nm->SendReceipt("receipt-1", "coins_100", 99.5);
  EXPECT_TRUE(Await(receipt));
  auto buy = api::Parse<api::PurchaseBuyRequest>(server->SeenAt("/api/purchase/buy").at(0).body);
  // The price is sent as a whole number with the fraction cut off: 99.5 becomes 99, where rounding
  // to nearest would give 100.
  EXPECT_EQ(buy.price(), 99);
  EXPECT_EQ(buy.receipt(), "receipt-1");
  ASSERT_EQ(wallet->setups.size(), 1u);
  EXPECT_EQ(wallet->setups[0].at(0).count(), 100);

  server->Answer("/api/purchase/list", AnswerBody<api::PurchaseListResponse>(0, "", "", [](auto& r) {
                   r.add_product_list()->set_purchase_id("p1");
                   r.add_purchase_list()->set_count(5);
                 }));
  engine::Task<std::vector<api::ProductItem>> products = nm->GetProductList(api::PurchaseListRequest::UNDER16);
  EXPECT_EQ(Await(products).at(0).purchase_id(), "p1");
  // Every answer that carries a purchase list sets up the wallet again, so the receipt and the
  // product list make two.
  EXPECT_EQ(wallet->setups.size(), 2u);
  EXPECT_EQ(api::Parse<api::PurchaseListRequest>(server->SeenAt("/api/purchase/list").at(0).body).age(),
            api::PurchaseListRequest::UNDER16);

  // The check comes before the store. When it is refused with code 6003, no purchase may start,
  // which is why the store must have seen no calls.
  server->Answer("/api/purchase/check", AnswerBody<api::PurchaseArchiveResponse>(6003, "", "age"));
  engine::Task<std::vector<std::string>> refused = nm->DoPurchase("coins_100");
  EXPECT_THROW(Rethrow(FailureOf(std::move(refused))), NetException);
  EXPECT_TRUE(store->calls.empty());

  server->Answer("/api/purchase/check", AnswerBody<api::PurchaseArchiveResponse>());
  // Stands for a purchase the store still holds from earlier. It is reported along with the new
  // one, and ahead of it.
  store->pending = {"coins_50"};
  engine::Task<std::vector<std::string>> bought = nm->DoPurchase("coins_100");
  EXPECT_EQ(Await(bought), (std::vector<std::string>{"coins_50", "coins_100"}));
  // The items must be set up before the purchase. The refused attempt left no trace, so these two
  // calls belong to the second attempt alone.
  EXPECT_EQ(store->calls, (std::vector<std::string>{"SetupItems", "Purchase:coins_100"}));
  EXPECT_EQ(store->inits, 1);
}

TEST_F(NetManagerOperationsTest, DebugCommandLogsInFirstAndSendsNothingWithoutALogin) {
  server->Answer("/api/account/login", AnswerBody<api::AccountLoginResponse>());  // no token given
  server->Answer("/api/debug/command", AnswerBody<api::DebugCommandResponse>(0, "", "", [](auto& r) {
                   r.set_response("done");
                 }));
  // Without a token the command first tries a login. That login succeeds but yields no token, so
  // the result is an empty text, not an exception, and the command is never sent.
  engine::Task<std::string> refused = nm->SendDebugCommand("give coin 10");
  EXPECT_EQ(Await(refused), "");
  EXPECT_EQ(server->SeenAt("/api/account/login").size(), 1u);
  EXPECT_TRUE(server->SeenAt("/api/debug/command").empty());

  // Putting a token straight into the preferences is enough for the next command to go out; it
  // travels as the bearer token checked below.
  foundation::CryptPlayerPrefs::SetString("RequestToken", "tok-d");
  engine::Task<std::string> sent = nm->SendDebugCommand("give coin 10");
  EXPECT_EQ(Await(sent), "done");
  auto cmd = server->SeenAt("/api/debug/command").at(0);
  EXPECT_EQ(api::Parse<api::DebugCommandRequest>(cmd.body).command(), "give coin 10");
  EXPECT_EQ(cmd.Header("Authorization"), "Bearer tok-d");
}

TEST_F(NetManagerOperationsTest, FriendOperationsSendTheirFields) {
  server->Answer("/api/friend/update", AnswerBody<api::DefaultResponse>());
  server->Answer("/api/friend/list", AnswerBody<api::FriendListResponse>(0, "", "", [](auto& r) {
                   r.add_list()->set_public_id("F-1");
                   r.add_list()->set_public_id("F-2");
                 }));
  // The id has 13 digits and doesn't fit into 32 bits, whose unsigned maximum is 4294967295.
  // Narrowing it anywhere on the way would change the value compared below.
  engine::Task<bool> update = nm->SetFriendStatus(1234567890123LL, api::BLOCKED);
  EXPECT_TRUE(Await(update));
  auto sent = api::Parse<api::FriendUpdateRequest>(server->SeenAt("/api/friend/update").at(0).body);
  EXPECT_EQ(sent.friend_user_id(), 1234567890123LL);
  EXPECT_EQ(sent.status(), api::BLOCKED);
  engine::Task<std::vector<api::SupportAccount>> list = nm->GetFriendList(api::RECV_REQUEST);
  auto friends = Await(list);
  ASSERT_EQ(friends.size(), 2u);
  // Checking the second entry shows that the whole list is returned, in the server's order.
  EXPECT_EQ(friends[1].public_id(), "F-2");
  EXPECT_EQ(api::Parse<api::FriendListRequest>(server->SeenAt("/api/friend/list").at(0).body).status(),
            api::RECV_REQUEST);
}

}  // namespace
}  // namespace test
