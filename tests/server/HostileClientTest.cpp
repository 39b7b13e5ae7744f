// Hostile clients against the real server on loopback: ranges that would multiply a file, junk and
// trickled heads that would keep their slots, a crowd of the player's own address against a client
// that speaks promptly, one account filling the disk, and accounts made by the hundred. Every
// client here is bounded in count and time.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "server/ErrorCodes.h"
#include "server/StaticFiles.h"
#include "server/Store.h"

namespace server::test {
namespace {

using SteadyClock = std::chrono::steady_clock;

std::string Repeated(int count, const std::string& each) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i ? "," : "") + each;
  return out;
}

TEST(RangePlanTest, RangesAreFewSortedAndMergedAndStayInsideTheFile) {
  using K = RangePlan::Kind;
  const struct {
    std::string header;
    std::uint64_t size;
    K kind;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> parts;  // offset, length
  } cases[] = {
      {"", 10, K::Whole, {}},
      {"items=0-1", 10, K::Whole, {}},
      {"bytes=0-", 10, K::Partial, {{0, 10}}},
      {"bytes=2-3", 10, K::Partial, {{2, 2}}},
      {"bytes=-3", 10, K::Partial, {{7, 3}}},
      {"bytes=-30", 10, K::Partial, {{0, 10}}},
      {"bytes=8-100", 10, K::Partial, {{8, 2}}},
      {"bytes=0-99999999999999999999999", 10, K::Partial, {{0, 10}}},
      {"Bytes = 1-1 , 3-4", 10, K::Partial, {{1, 1}, {3, 2}}},
      {"bytes=5-6,0-1", 10, K::Partial, {{0, 2}, {5, 2}}},
      {"bytes=0-4,2-6,7-7,20-30", 10, K::Partial, {{0, 8}}},
      {"bytes=" + Repeated(8, "0-"), 10, K::Partial, {{0, 10}}},
      {"bytes=" + Repeated(9, "0-0"), 10, K::Unsatisfiable, {}},
      {"bytes=" + Repeated(500, "0-"), 1 << 20, K::Unsatisfiable, {}},
      {"bytes=10-", 10, K::Unsatisfiable, {}},
      {"bytes=99999999999999999999999-", 10, K::Unsatisfiable, {}},
      {"bytes=-0", 10, K::Unsatisfiable, {}},
      {"bytes=0-0", 0, K::Unsatisfiable, {}},
      {"bytes=3-2", 10, K::Unsatisfiable, {}},
      {"bytes=1-2,x", 10, K::Unsatisfiable, {}},
      {"bytes=+1-2", 10, K::Unsatisfiable, {}},
      {"bytes=", 10, K::Unsatisfiable, {}},
      {"bytes=,", 10, K::Unsatisfiable, {}},
      {"bytes 0-1", 10, K::Unsatisfiable, {}},
  };
  for (const auto& c : cases) {
    RangePlan plan = PlanRanges(c.header, c.size);
    EXPECT_EQ(plan.kind, c.kind) << c.header.substr(0, 60);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> parts;
    for (const ByteRange& r : plan.parts) parts.emplace_back(r.offset, r.length);
    EXPECT_EQ(parts, c.parts) << c.header.substr(0, 60);
  }
}

class HostileClientTest : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    namespace fs = std::filesystem;
    fs::create_directories(m_dir / "content" / "files" / "sub");
    std::ofstream(m_dir / "content" / "files" / "sub" / "a.txt") << "inside";
    std::ofstream(m_dir / "content" / "files" / "big.bin") << std::string(kBig, 'b');
    m_settings.filesDir = m_dir / "content" / "files";
    StartServer();
  }

  // A fresh connection for one request, as a client that reconnects for every call.
  std::unique_ptr<httplib::SSLClient> OneShotClient(int timeoutSeconds = 5) {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", m_server->Port());
    c->set_ca_cert_path(m_server->CaFile().string());
    c->enable_server_certificate_verification(true);
    c->set_keep_alive(false);
    c->set_connection_timeout(timeoutSeconds);
    c->set_read_timeout(timeoutSeconds);
    return c;
  }

  bool HomeAnswered(httplib::SSLClient& client, const std::string& token) {
    api::UserHomeRequest home;
    FillHead(home.mutable_head());
    auto res = client.Post("/api/user/home", {{"Authorization", "Bearer " + token}}, api::Encode(home),
                           "application/x-protobuf");
    return res && res->status == 200 && api::Parse<api::UserHomeResponse>(res->body).head().code() == 0;
  }

  static constexpr std::size_t kBig = 64 * 1024;
};

TEST_F(HostileClientTest, ManyOverlappingRangesCannotMultiplyAFile) {
  // 500 ranges of the whole file in one small request asked for 500 copies of it.
  RawTls raw(m_server->Port());
  ASSERT_TRUE(raw.Connected());
  const std::string request = "GET /files/big.bin HTTP/1.1\r\nHost: x\r\nRange: bytes=" + Repeated(500, "0-") +
                              "\r\nConnection: close\r\n\r\n";
  ASSERT_TRUE(raw.Send(request));
  const std::string answer = raw.ReadUntil("\x01never", 10000);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 416")) << answer.substr(0, 40);
  EXPECT_LT(answer.size(), kBig + 1024);

  // Eight ranges that overlap are served as one part of the file.
  auto res = m_client->Get("/files/big.bin", {{"Range", "bytes=" + Repeated(8, "0-")}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 206);
  EXPECT_EQ(res->body.size(), kBig);
  EXPECT_EQ(res->get_header_value("Content-Range"), "bytes 0-65535/65536");
}

TEST_F(HostileClientTest, RangesAreAnsweredInsideTheFileOrRefused) {
  const struct {
    const char* range;
    int status;
    const char* contentRange;
    const char* body;
  } cases[] = {
      {"bytes=2-3", 206, "bytes 2-3/6", "si"},
      {"bytes=-2", 206, "bytes 4-5/6", "de"},
      {"bytes=0-1,1-3", 206, "bytes 0-3/6", "insi"},
      {"bytes=4-100", 206, "bytes 4-5/6", "de"},
      {"bytes=100-200", 416, "bytes */6", nullptr},
      {"bytes=6-", 416, "bytes */6", nullptr},
      {"bytes=0-0,1-1,2-2,3-3,4-4,5-5,0-0,1-1,2-2", 416, "bytes */6", nullptr},
  };
  for (const auto& c : cases) {
    auto res = m_client->Get("/files/sub/a.txt", {{"Range", c.range}});
    ASSERT_TRUE(res) << c.range;
    EXPECT_EQ(res->status, c.status) << c.range;
    EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange) << c.range;
    if (c.body) {
      EXPECT_EQ(res->body, c.body) << c.range;
    }
  }
  // Parts apart from each other come in file order, each once, in one multipart answer.
  auto res = m_client->Get("/files/sub/a.txt", {{"Range", "bytes=4-5,0-1,0-0"}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 206);
  EXPECT_TRUE(res->get_header_value("Content-Type").starts_with("multipart/byteranges; boundary="));
  const auto first = res->body.find("Content-Range: bytes 0-1/6\r\n\r\nin\r\n");
  const auto second = res->body.find("Content-Range: bytes 4-5/6\r\n\r\nde\r\n");
  EXPECT_NE(first, std::string::npos) << res->body;
  EXPECT_NE(second, std::string::npos) << res->body;
  EXPECT_LT(first, second);
  EXPECT_LT(res->body.size(), 400u);
  // A Range on an API call changes nothing of its answer.
  std::string token = Login("device-A");
  api::PingRequest ping;
  FillHead(ping.mutable_head());
  auto api = m_client->Post("/api/account/ping", {{"Authorization", "Bearer " + token}, {"Range", "bytes=0-0,0-0"}},
                            api::Encode(ping), "application/x-protobuf");
  ASSERT_TRUE(api);
  EXPECT_EQ(api->status, 200);
  EXPECT_EQ(api::Parse<api::DefaultResponse>(api->body).head().code(), 0);
}

TEST_F(HostileClientTest, AMalformedRequestIsAnsweredAndItsConnectionClosed) {
  const std::string cases[] = {
      "JUNK\r\n",
      "GET /files/sub/a.txt\r\n\r\n",
      "GET /files/sub/a.txt HTTP/1.1\r\nRange: bytes=3-1\r\n\r\n",
      "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n",
  };
  for (const auto& junk : cases) {
    RawTls raw(m_server->Port());
    ASSERT_TRUE(raw.Connected());
    ASSERT_TRUE(raw.Send(junk));
    // The answer says what was wrong, and the junk that could follow is not read as requests.
    EXPECT_TRUE(raw.ReadUntil("\r\n\r\n", 3000).starts_with("HTTP/1.1 4")) << junk.substr(0, 30);
    EXPECT_TRUE(raw.ClosedWithin(3000)) << junk.substr(0, 30);
  }
}

TEST_F(HostileClientTest, TheFirstHeadIsDueWithinOneDeadlineFromTheConnect) {
  m_settings.requestTimeoutMs = 1000;
  StartServer();
  const std::string head = "GET /files/sub/a.txt HTTP/1.1\r\nX-Padding: " + std::string(200, 'p') + "\r\n\r\n";
  // A handshake, a pause just short of the deadline, then a trickle: the pause does not buy time.
  const auto connected = SteadyClock::now();
  RawTls slow(m_server->Port());
  ASSERT_TRUE(slow.Connected());
  EXPECT_FALSE(slow.ClosedWithin(800));
  bool cut = false;
  for (std::size_t i = 0; i < head.size() && !cut; ++i) cut = !slow.Send(head.substr(i, 1)) || slow.ClosedWithin(50);
  EXPECT_TRUE(cut);
  EXPECT_LT(SteadyClock::now() - connected, std::chrono::milliseconds(1600));

  // A socket that never starts its handshake is closed at the same deadline.
  int silent = ConnectTcp(m_server->Port());
  ASSERT_GE(silent, 0);
  pollfd p{silent, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 3000), 1);
  char byte;
  EXPECT_EQ(::recv(silent, &byte, 1, 0), 0);
  ::close(silent);
}

// Tricklers that reconnect as soon as they are cut, from the given address.
class TricklingCrowd {
 public:
  TricklingCrowd(int port, int count, std::vector<const char*> addresses) {
    for (int i = 0; i < count; ++i)
      m_threads.emplace_back([this, port, from = addresses[static_cast<std::size_t>(i) % addresses.size()]] {
        const std::string head = "POST /api/user/home HTTP/1.1\r\nX-Slow: " + std::string(4000, 's');
        bool first = true;
        while (!m_stop) {
          RawTls slow(port, from);
          if (first && slow.Connected()) {
            ++m_connected;
            first = false;
          }
          for (std::size_t at = 0; at < head.size() && !m_stop && slow.Connected(); ++at)
            if (!slow.Send(head.substr(at, 1)) || slow.ClosedWithin(100)) break;
          if (!slow.Connected()) slow.ClosedWithin(20);
          ++m_rounds;
        }
      });
  }
  ~TricklingCrowd() {
    m_stop = true;
    for (auto& t : m_threads) t.join();
  }
  // Until every trickler holds a connection, for at most `ms`.
  void WaitUntilConnected(int count, int ms) {
    const auto until = SteadyClock::now() + std::chrono::milliseconds(ms);
    while (m_connected < count && SteadyClock::now() < until) std::this_thread::yield();
  }

 private:
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_connected{0};
  std::atomic<int> m_rounds{0};
  std::vector<std::thread> m_threads;
};

TEST_F(HostileClientTest, ATricklingCrowdOfThePlayersOwnAddressCannotStarveAPromptClient) {
  // The shipped limits; the crowd and the player share 127.0.0.1 as on a local server.
  std::string token = Login("device-A");
  constexpr int kCrowd = 96;  // more than the per-address cap
  ASSERT_LT(m_settings.maxConnectionsPerAddress, kCrowd);
  TricklingCrowd crowd(m_server->Port(), kCrowd, {"127.0.0.1"});
  crowd.WaitUntilConnected(m_settings.maxConnectionsPerAddress, 20000);
  int answered = 0;
  for (int i = 0; i < 45; ++i) answered += HomeAnswered(*OneShotClient(), token) ? 1 : 0;
  EXPECT_EQ(answered, 45);
}

TEST_F(HostileClientTest, ACrowdThatTakesEverySlotLosesThemToAPromptClientOfAnotherAddress) {
  m_settings.maxConnections = 24;
  m_settings.stallGraceMs = 1000;  // the newcomer waits about this long for a slot
  StartServer();
  std::string token = Login("device-A");
  // Each address stays under its cap; together they hold every slot.
  TricklingCrowd crowd(m_server->Port(), 32, {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"});
  crowd.WaitUntilConnected(m_settings.maxConnections, 20000);
  int answered = 0;
  for (int i = 0; i < 10; ++i) answered += HomeAnswered(*OneShotClient(), token) ? 1 : 0;
  EXPECT_EQ(answered, 10);
}

TEST_F(HostileClientTest, SixtyFourClientsOfOneAddressThatReconnectAreAllServedWithTheShippedLimits) {
  constexpr int kClients = 64, kRequestsEach = 6;
  std::string token = Login("device-A");
  std::atomic<int> answered{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back([&] {
      while (!go) std::this_thread::yield();
      // A connection for each request: the slots of the last ones are still being given back.
      for (int r = 0; r < kRequestsEach; ++r) answered += HomeAnswered(*OneShotClient(15), token) ? 1 : 0;
    });
  go = true;
  for (auto& t : clients) t.join();
  EXPECT_EQ(answered.load(), kClients * kRequestsEach);
}

api::UserUpdateRequest OneProperty(const std::string& key, const std::string& value) {
  api::UserUpdateRequest req;
  auto* p = req.add_property_list();
  p->set_key(key);
  p->set_value(value);
  return req;
}

std::int64_t AccountOf(Database& db, const std::string& publicId) { return AccountByPublicId(db, publicId); }

TEST_F(HostileClientTest, AnAccountKeepsNoMoreSaveDataThanItsQuota) {
  api::AccountLoginResponse login;
  std::string token = Login("device-A", &login);
  std::string other = Login("device-B");
  const std::string value(256 * 1024, 'v');  // the largest value taken
  int taken = 0;
  int code = 0;
  for (int i = 0; i < 40 && code == 0; ++i) {
    code = Post<api::UserInfoResponse>("/user/update", OneProperty("Fill." + std::to_string(i), value), token)
               .head()
               .code();
    if (code == 0) ++taken;
  }
  EXPECT_EQ(code, kStorageQuota);
  EXPECT_GE(taken * static_cast<std::int64_t>(value.size()), m_settings.storageQuotaBytes - 2 * 256 * 1024);
  const std::int64_t account = AccountOf(m_server->Db(), login.public_id());
  const std::int64_t stored = StoredBytes(m_server->Db(), account);
  EXPECT_LE(stored, m_settings.storageQuotaBytes);
  EXPECT_FALSE(Property(m_server->Db(), account, "Fill." + std::to_string(taken)).has_value());

  // At the quota, what does not grow is still taken: a save of the same keys, a smaller value.
  EXPECT_EQ(Post<api::UserInfoResponse>("/user/update", OneProperty("Fill.0", value), token).head().code(), 0);
  EXPECT_EQ(Post<api::UserInfoResponse>("/user/update", OneProperty("Fill.1", "small"), token).head().code(), 0);
  EXPECT_EQ(StoredBytes(m_server->Db(), account), stored - static_cast<std::int64_t>(value.size() - 5));
  // Another account has a quota of its own.
  EXPECT_EQ(Post<api::UserInfoResponse>("/user/update", OneProperty("PlayerData", value), other).head().code(), 0);
}

TEST_F(HostileClientTest, AnAddressMakesAtMostItsAccountsInAMinute) {
  const int limit = m_settings.newAccountsPerAddressPerMinute;
  for (int i = 0; i < limit; ++i) Login("device-" + std::to_string(i));
  api::AccountLoginRequest fresh;
  FillHead(fresh.mutable_head());
  fresh.set_device_id(Device("device-more"));
  EXPECT_EQ(Post<api::AccountLoginResponse>("/account/login", fresh).head().code(), kTooManyAccounts);
  {
    Statement count(m_server->Db(), "SELECT COUNT(*) FROM accounts");
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.Int(0), limit);
  }

  // A device that has its account still logs in, and another address may make one.
  Login("device-0");
  ApiRequest remote{"/account/login", "application/x-protobuf", "", "localhost", "t", "127.0.0.9"};
  EXPECT_EQ(api::Parse<api::AccountLoginResponse>(m_server->HandleApi(remote, api::Encode(fresh)).body).head().code(),
            0);
  // A minute later the address may make accounts again.
  m_now += 61;
  fresh.set_device_id(Device("device-later"));
  EXPECT_EQ(Post<api::AccountLoginResponse>("/account/login", fresh).head().code(), 0);
}

}  // namespace
}  // namespace server::test
