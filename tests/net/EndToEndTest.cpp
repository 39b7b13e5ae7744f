// The real client against the real local game server: the server binary is started on a free
// loopback port with its own data folder and certificate, and the network manager drives it.
// Skipped when the build has no server.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "NetTestSupport.h"
#include "ServerProcess.h"
#include "TestReceipt.h"
#include "foundation/persistence/CryptPlayerPrefs.h"

namespace test {
namespace {

using net::NetException;
using net::NetManager;
using net::NetTransportError;


// Adds up the coin counts of one wallet setup: batches of 30 and 5 give 35, and an empty list
// gives 0. The receipt test compares two such sums to see a double credit.
int CoinsIn(const std::vector<api::Purchase>& purchases) {
  int total = 0;
  for (auto& p : purchases) total += p.count();
  return total;
}

class EndToEndTest : public ::testing::Test {
 protected:
  // The order matters: the server's port and certificate path are known only once it runs, the
  // settings are built from them, and the services are registered before the NetManager component
  // that works with them is created.
  void SetUp() override {
#ifndef MT_SERVER_BINARY
    // Skipping here leaves the server and engine pointers null and the folder path empty.
    // GoogleTest still runs TearDown after a skip, which is why it tests them first.
    GTEST_SKIP() << "this build has no game server";
#endif
    m_dir = FreshTempDir("e2e");
    // Port 0 lets the system pick a free port, which port() then reports, so runs side by side
    // don't collide. The tests steer the server through Command(), which needs the debug commands
    // on.
    m_server = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--listen", "127.0.0.1", "--port", "0", "--data", (m_dir / "server").string(),
                                 "--threads", "2", "--debug-commands"},
        m_dir / "server" / "server.log");
    ASSERT_GT(m_server->port(), 0) << "the server did not start";
    ASSERT_FALSE(m_server->caFile().empty());
    m_engine = std::make_unique<engine::Engine>();
    m_engine->SetService(std::make_shared<engine::Prefs>(m_dir / "prefs"));
    net::NetSettings s;
    s.apiServer = base = fmt::format("https://127.0.0.1:{}", m_server->port());
    s.staticServer = base;
    s.caFile = m_server->caFile();
    s.deviceModel = "TestModel";
    s.osDescription = "TestOS 1.0";
    s.versionCode = 7;
    s.deviceId = "device-A";
    // The service is a copy of s, so later changes, such as another device id, have to go through
    // this pointer.
    settings = m_engine->SetService(std::make_shared<net::NetSettings>(s));
    auto w = std::make_shared<RecordingWallet>();
    // The shared pointer ends with SetUp. The engine's service keeps the object alive, so the raw
    // pointer is good only until TearDown resets the engine; the store below works the same way.
    wallet = w.get();
    m_engine->SetService<net::IWalletSetup>(w);
    auto st = std::make_shared<RecordingStore>();
    store = st.get();
    m_engine->SetService<net::IPurchaseManager>(st);
    nm = engine::GameObject::Create("NetManager")->AddComponent<net::NetManager>();
  }
  // Takes things down from the client to the server: the objects while their engine still exists,
  // then the engine, then the server it talked to, and last the folder that holds the server's
  // data and the prefs.
  void TearDown() override {
    if (m_engine) m_engine->DestroyAll();
    m_engine.reset();
    m_server.reset();
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
  }

  // Steps the engine until the task ends, then hands on its result or lets its exception fail the
  // test. The result may be a reference into the task, so the task is taken as an lvalue: callers
  // keep it in a named variable that outlives the result.
  template <class T>
  decltype(auto) Await(engine::Task<T>& task) {
    EXPECT_TRUE(StepUntilDone(*m_engine, task)) << "the task did not complete";
    return task.GetResult();
  }
  // Owns the task it is given and returns the exception it ended with, or null when it succeeded.
  // The exception pointer stays valid after the task is gone.
  template <class T>
  std::exception_ptr FailureOf(engine::Task<T> task) {
    EXPECT_TRUE(StepUntilDone(*m_engine, task));
    try {
      task.GetResult();
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  }
  // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
  void Login() {
    engine::Task<void> login = nm->DoLogin(false);
    Await(login);
    ASSERT_TRUE(nm->IsLogin());
  }
  // Becomes another device: its own id, no token, no public id.
  void BecomeDevice(const std::string& deviceId, const std::string& token = "", const std::string& publicId = "") {
    // Nothing is sent here: the new identity counts from the next Login(). The stored token and
    // public id are overwritten, so a test that wants to return to an account must save both
    // beforehand.
    settings->deviceId = deviceId;
    foundation::CryptPlayerPrefs::SetString("RequestToken", token);
    NetManager::SetPublicId(publicId);
  }
  std::string Command(const std::string& command) {
    engine::Task<std::string> t = nm->SendDebugCommand(command);
    return Await(t);
  }

  std::string base;
  // Borrowed from the engine's services and objects, never deleted here.
  net::NetSettings* settings = nullptr;
  RecordingWallet* wallet = nullptr;
  RecordingStore* store = nullptr;
  NetManager* nm = nullptr;
  LogCapture log;

 private:
  std::filesystem::path m_dir;
  std::unique_ptr<ServerProcess> m_server;
  std::unique_ptr<engine::Engine> m_engine;
};

TEST_F(EndToEndTest, LoginWithARedirectThenHomeHeadersAndSaveData) {
  Login();
  const std::string publicId = NetManager::PublicId();
  EXPECT_FALSE(publicId.empty());
  const std::string moved = fmt::format("https://localhost:{}", settings->apiServer.substr(settings->apiServer.rfind(':') + 1));
  EXPECT_EQ(Command("redirect " + moved), "ok");
  Login();
  EXPECT_EQ(nm->ServerUrl(), moved);
  EXPECT_EQ(nm->CurrentUrl(), moved + "/api");
  EXPECT_EQ(NetManager::PublicId(), publicId);
  EXPECT_EQ(Command("headers"),
            "User-Agent: matchtale/7 (TestOS 1.0; TestModel)\nContent-Type: application/x-protobuf\nAuthorization: Bearer");

  engine::Task<api::UserHomeResponse> home = nm->CheckInformation(false);
  EXPECT_TRUE(Await(home).head().code() == 0);

  // The value's type varies by key: some texts go wrapped in an UploadRecord with a name, others
  // as plain strings.
  engine::Task<bool> up = nm->SendSaveData({
      {"Inventory", foundation::UploadRecord{"ItemList",
                                             R"({"m_itemList":[{"id":"coin","count":12,"updateDate":5,"uploadDate":0}]})"}},
      {"userdic2", std::string(R"([{"word":"neko","inputtime":5,"updateDate":8}])")},
      {"PlayerData", foundation::UploadRecord{"PlayerData", R"({"you":"Mio","puzzleLevel":4})"}},
      {"Settings", std::string("{\"bgm\":1}")},
  });
  EXPECT_TRUE(Await(up));
  engine::Task<std::map<std::string, std::string>> down = nm->RecvSaveData();
  auto texts = Await(down);
  // Id and count come back as sent, but the dates 5 and 0 return as 1 and 2. The dictionary's
  // upload date is likewise one above its update date, 9 after 8.
  EXPECT_EQ(texts["Inventory"], R"({"m_itemList":[{"id":"coin","count":12,"updateDate":1,"uploadDate":2}]})");
  EXPECT_NE(texts["userdic2"].find(R"("word":"neko")"), std::string::npos);
  EXPECT_NE(texts["userdic2"].find(R"("uploadDate":9)"), std::string::npos);
  EXPECT_EQ(texts["Settings"], "{\"bgm\":1}");
  EXPECT_EQ(texts["PlayerData"], R"({"you":"Mio","puzzleLevel":4})");
  engine::Task<std::optional<std::string>> one = nm->RecvSaveData(std::string("Settings"));
  EXPECT_EQ(Await(one), std::optional<std::string>("{\"bgm\":1}"));
  EXPECT_FALSE(nm->IsSaveDataExpired());
}

TEST_F(EndToEndTest, ServerErrorsBecomeTheExceptionsTheCallersExpect) {
  Login();
  EXPECT_EQ(Command("fault /user/home http 500"), "ok");
  engine::Task<api::UserHomeResponse> broken = nm->CheckInformation(false);
  EXPECT_THROW(Rethrow(FailureOf(std::move(broken))), NetTransportError);
  // Cleared before the next login, so that the steps below meet a server without the fault.
  EXPECT_EQ(Command("faults off"), "ok");
  // A stored token the server does not know logs in as no one else: the device gets an account of its own.
  const std::string publicId = NetManager::PublicId();
  BecomeDevice("device-Z", "not-a-token");
  Login();
  EXPECT_NE(NetManager::PublicId(), publicId);
  EXPECT_NE(foundation::CryptPlayerPrefs::GetString("RequestToken"), "not-a-token");

  // Comes last because the server stays in maintenance from here on. Unlike the HTTP 500 above,
  // this refusal has to arrive as a NetException carrying a code.
  EXPECT_EQ(Command("maintenance on"), "ok");
  engine::Task<bool> archive = nm->GetPurchaseArchive();
  try {
    Rethrow(FailureOf(std::move(archive)));
  } catch (const NetException& e) {
    EXPECT_EQ(e.Code(), 1201);
  } catch (...) {
    ADD_FAILURE() << "maintenance is a NetException";
  }
}

TEST_F(EndToEndTest, FriendsSearchRequestAndAccept) {
  Login();
  // One NetManager plays both devices in turn, so A's token and public id are kept for the switch
  // back.
  const std::string tokenA = foundation::CryptPlayerPrefs::GetString("RequestToken");
  const std::string publicA = NetManager::PublicId();
  BecomeDevice("device-B");
  Login();
  const std::string tokenB = foundation::CryptPlayerPrefs::GetString("RequestToken");
  const std::string publicB = NetManager::PublicId();
  ASSERT_NE(publicA, publicB);

  engine::Task<std::vector<api::SupportAccount>> search = nm->SearchFriend(publicA);
  auto found = Await(search);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].public_id(), publicA);
  // The search goes by public id, but a status change names the account by its user id. What B
  // sends as SEND_REQUEST, A finds below under RECV_REQUEST.
  engine::Task<bool> request = nm->SetFriendStatus(found[0].user_id(), api::SEND_REQUEST);
  EXPECT_TRUE(Await(request));

  BecomeDevice("device-A", tokenA, publicA);
  Login();
  engine::Task<std::vector<api::SupportAccount>> incoming = nm->GetFriendList(api::RECV_REQUEST);
  auto requests = Await(incoming);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].public_id(), publicB);
  engine::Task<bool> accept = nm->SetFriendStatus(requests[0].user_id(), api::FRIEND);
  EXPECT_TRUE(Await(accept));
  engine::Task<std::vector<api::SupportAccount>> friends = nm->GetFriendList(api::FRIEND);
  auto list = Await(friends);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].public_id(), publicB);
  (void)tokenB;
}

TEST_F(EndToEndTest, PresentsAreListedAndOpenedOnce) {
  Login();
  // The reply is the new present's id as text. The entry is looked up by it, so other presents in
  // the box don't disturb the test.
  const std::string id = Command("present coin 30 Gift");
  engine::Task<std::vector<NetManager::PresentEntry>> list = nm->GetPresentList(NetManager::PresentBoxType::PRESENTBOX);
  auto entries = Await(list);
  auto it = std::find_if(entries.begin(), entries.end(), [&](auto& e) { return std::to_string(e.m_id) == id; });
  ASSERT_NE(it, entries.end());
  EXPECT_EQ(it->m_itemData.master_id(), "coin");
  EXPECT_EQ(it->m_itemData.num(), 30);
  EXPECT_EQ(it->m_title, "Gift");

  // Opening a present is a save data upload too: the ids to open go under the PresentBox key. The
  // list is then fetched anew, and an empty one passes as well.
  engine::Task<bool> open = nm->SendSaveData({{"PresentBox", std::vector<int>{it->m_id}}});
  EXPECT_TRUE(Await(open));
  engine::Task<std::vector<NetManager::PresentEntry>> after = nm->GetPresentList(NetManager::PresentBoxType::PRESENTBOX);
  auto left = Await(after);
  EXPECT_TRUE(std::none_of(left.begin(), left.end(), [&](auto& e) { return std::to_string(e.m_id) == id; }));
}

TEST_F(EndToEndTest, AReceiptIsCreditedOnceEvenWhenSentAgain) {
  Login();
  engine::Task<std::vector<api::ProductItem>> products = nm->GetProductList(api::PurchaseListRequest::NOLIMIT);
  auto items = Await(products);
  ASSERT_FALSE(items.empty());
  const std::string productId = items[0].product_id();
  // The receipt is bound to the product, a transaction id and this player's public id. The same
  // text is sent twice, so both sends name one transaction.
  const std::string receipt = Receipt(productId, "txn-0001", NetManager::PublicId());

  engine::Task<bool> buy = nm->SendReceipt(receipt, productId, items[0].price() + 0.5);
  EXPECT_TRUE(Await(buy));
  const int credited = CoinsIn(wallet->setups.back());
  EXPECT_GT(credited, 0);
  engine::Task<bool> again = nm->SendReceipt(receipt, productId, items[0].price());
  std::exception_ptr repeated = FailureOf(std::move(again));
  (void)repeated;  // the server may answer the repeat as done or as already used; it never credits twice
  engine::Task<bool> archive = nm->GetPurchaseArchive();
  EXPECT_TRUE(Await(archive));
  // The wallet's latest setup must hold the same sum as after the first send: had 30 coins been
  // credited twice, it would show 60.
  EXPECT_EQ(CoinsIn(wallet->setups.back()), credited);

  engine::Task<std::vector<std::string>> purchase = nm->DoPurchase(productId);
  EXPECT_EQ(Await(purchase), std::vector<std::string>{productId});
  // The whole call list is compared, so the store must be set up before the purchase, and the
  // receipts sent above must not have reached it.
  EXPECT_EQ(store->calls, (std::vector<std::string>{"SetupItems", "Purchase:" + productId}));
}

}  // namespace
}  // namespace test
