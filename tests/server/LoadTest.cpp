// A bounded load run over loopback: slow, idle and oversized clients stay connected while 200
// clients each make a few requests, and every one of those requests is answered.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "server/Receipt.h"
#include "server/Store.h"

namespace server::test {
namespace {

using LoadTest = ServerFixture;

TEST_F(LoadTest, EveryWellFormedRequestIsAnsweredWhileSlowIdleAndOversizedClientsAreConnected) {
  constexpr int kIdle = 64, kSlow = 8, kOversized = 8, kClients = 200, kRequestsEach = 3;
  m_settings.maxConnectionsPerAddress = 256;  // the 200 clients share 127.0.0.1
  StartServer();
  std::string token = Login("device-A");
  const int port = m_server->Port();
  std::atomic<bool> stop{false};

  std::vector<int> idle;
  for (int i = 0; i < kIdle; ++i) idle.push_back(ConnectTcp(port, "127.0.0.2"));
  std::vector<std::thread> hostile;
  for (int i = 0; i < kSlow; ++i)
    hostile.emplace_back([&] {
      RawTls slow(port, "127.0.0.3");
      const std::string line = "POST /api/user/home HTTP/1.1\r\nX-Slow: " + std::string(1000, 's');
      for (std::size_t at = 0; at < line.size() && !stop; ++at)
        if (!slow.Send(line.substr(at, 1)) || slow.ClosedWithin(50)) break;
    });
  for (int i = 0; i < kOversized; ++i)
    hostile.emplace_back([&] {
      RawTls big(port, "127.0.0.4");
      big.Send("POST /api/user/update HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
               "\r\nContent-Type: application/x-protobuf\r\nTransfer-Encoding: chunked\r\n\r\n");
      const std::string chunk = "8000\r\n" + std::string(0x8000, 'z') + "\r\n";
      for (int n = 0; n < 2048 && !stop; ++n)
        if (!big.Send(chunk)) break;
    });

  api::UserHomeRequest home;
  FillHead(home.mutable_head());
  const std::string body = api::Encode(home);
  std::atomic<int> answered{0};
  std::atomic<int> failed{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back([&] {
      httplib::SSLClient client("127.0.0.1", port);
      client.set_ca_cert_path(m_server->CaFile().string());
      client.enable_server_certificate_verification(true);
      client.set_keep_alive(true);
      client.set_connection_timeout(15);
      client.set_read_timeout(15);
      httplib::Headers headers{{"Authorization", "Bearer " + token}};
      while (!go) std::this_thread::yield();
      for (int r = 0; r < kRequestsEach; ++r) {
        auto res = client.Post("/api/user/home", headers, body, "application/x-protobuf");
        if (res && res->status == 200 && api::Parse<api::UserHomeResponse>(res->body).head().code() == 0) ++answered;
        else ++failed;
      }
    });
  go = true;
  for (auto& t : clients) t.join();
  stop = true;
  for (auto& t : hostile) t.join();
  for (int fd : idle) ::close(fd);

  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(answered.load(), kClients * kRequestsEach);
}

// Many clients of one account upload saves and buy at once: every upload is stored and counted,
// and a receipt sent by all of them is credited once.
TEST_F(LoadTest, ConcurrentUploadsAndPurchasesAreEachStoredOnce) {
  StartServer();
  api::AccountLoginResponse login;
  const std::string token = Login("device-A", &login);
  const std::string product = "matchtale.coin.100";
  const std::string shared = MakeReceipt(product, "txn-shared", login.public_id(), m_settings.receiptKey);
  constexpr int kClients = 16, kUploads = 10;
  std::atomic<int> failed{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&, c] {
      httplib::SSLClient client("127.0.0.1", m_server->Port());
      client.set_ca_cert_path(m_server->CaFile().string());
      client.enable_server_certificate_verification(true);
      client.set_keep_alive(true);
      client.set_read_timeout(15);
      httplib::Headers headers{{"Authorization", "Bearer " + token}};
      auto post = [&](const char* path, auto request, auto response) {
        FillHead(request.mutable_head());
        auto res = client.Post(path, headers, api::Encode(request), "application/x-protobuf");
        if (!res || res->status != 200 || api::Parse<decltype(response)>(res->body).head().code() != 0) ++failed;
      };
      while (!go) std::this_thread::yield();
      for (int u = 0; u < kUploads; ++u) {
        api::UserUpdateRequest update;
        auto* p = update.add_property_list();
        p->set_key("Client" + std::to_string(c));
        p->set_value(std::to_string(u));
        post("/api/user/update", update, api::UserInfoResponse());
      }
      for (const std::string& receipt :
           {shared, MakeReceipt(product, "txn-" + std::to_string(c), login.public_id(), m_settings.receiptKey)}) {
        api::PurchaseBuyRequest buy;
        buy.set_product_id(product);
        buy.set_receipt(receipt);
        buy.set_price(120);
        post("/api/purchase/buy", buy, api::PurchaseBuyResponse());
      }
    });
  go = true;
  for (auto& t : clients) t.join();
  EXPECT_EQ(failed.load(), 0);

  Database& db = m_server->Db();
  const std::int64_t account = AccountByPublicId(db, login.public_id());
  for (int c = 0; c < kClients; ++c)
    EXPECT_EQ(Property(db, account, "Client" + std::to_string(c)), std::to_string(kUploads - 1)) << c;
  Statement rev(db, "SELECT save_rev FROM accounts WHERE id = ?");
  rev.Bind(1, account);
  ASSERT_TRUE(rev.Step());
  EXPECT_EQ(rev.Int(0), kClients * kUploads);
  Statement receipts(db, "SELECT COUNT(*), COUNT(DISTINCT transaction_id) FROM receipts WHERE account_id = ?");
  receipts.Bind(1, account);
  ASSERT_TRUE(receipts.Step());
  EXPECT_EQ(receipts.Int(0), kClients + 1);
  EXPECT_EQ(receipts.Int(1), kClients + 1);
  EXPECT_EQ(CoinCount(db, account, m_now, m_settings.coinItemId), (kClients + 1) * 100);
}

}  // namespace
}  // namespace server::test
