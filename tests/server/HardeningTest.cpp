// What a hostile client tries against the server: bodies past the limit by framing or encoding,
// slow and idle connections, debug commands, static paths out of the folder, other media types.
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "server/ErrorCodes.h"
#include "server/Service.h"

namespace server::test {
namespace {

class HardeningTest : public ServerFixture {
 protected:
  std::string Request(const std::string& path, const std::string& token, const std::string& extraHeaders) {
    return "POST /api" + path + " HTTP/1.1\r\nHost: localhost\r\nAuthorization: Bearer " + token +
           "\r\nContent-Type: application/x-protobuf\r\n" + extraHeaders + "\r\n";
  }
  static std::string PingBody() {
    api::PingRequest ping;
    FillHead(ping.mutable_head());
    return api::Encode(ping);
  }
  int PingStatus(const std::string& token) {
    api::PingRequest ping;
    FillHead(ping.mutable_head());
    return Post<api::DefaultResponse>("/account/ping", ping, token).head().code();
  }
};

std::string Gzip(std::size_t zeros) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  std::vector<unsigned char> in(1 << 20, 0);
  std::string out;
  unsigned char buffer[1 << 16];
  for (std::size_t left = zeros; left > 0 || z.avail_in > 0;) {
    if (z.avail_in == 0) {
      std::size_t n = std::min(left, in.size());
      z.next_in = in.data();
      z.avail_in = static_cast<uInt>(n);
      left -= n;
    }
    int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.append(reinterpret_cast<char*>(buffer), sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
    if (flush == Z_FINISH) break;
  }
  deflateEnd(&z);
  return out;
}

TEST_F(HardeningTest, AChunkedBodyIsCutAtTheLimitWhileItIsRead) {
  m_settings.maxBodyBytes = 64 * 1024;
  StartServer();
  std::string token = Login("device-A");
  RawTls raw(m_server->Port());
  ASSERT_TRUE(raw.Connected());
  ASSERT_TRUE(raw.Send(Request("/user/update", token, "Transfer-Encoding: chunked\r\n")));
  // 64 MiB offered; the server stops taking it soon after the limit.
  const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
  std::size_t sent = 0;
  std::string answer;
  while (sent < (64u << 20)) {
    if (!raw.Send(chunk)) break;
    sent += 0x10000;
    answer += raw.ReadUntil("\r\n\r\n", 0);
    if (!answer.empty()) break;
  }
  answer += raw.ReadUntil("\r\n\r\n", 3000);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 413")) << answer.substr(0, 40);
  EXPECT_LT(sent, 32u << 20);
  EXPECT_EQ(PingStatus(token), 0);
}

TEST_F(HardeningTest, ACompressedBodyIsCutAtTheLimitWhileItIsInflated) {
  std::string token = Login("device-A");
  const std::string bomb = Gzip(64u << 20);  // 64 MiB of zeros in some 64 KB
  ASSERT_LT(bomb.size(), m_settings.maxBodyBytes);
  httplib::Headers headers{{"Authorization", "Bearer " + token}, {"Content-Encoding", "gzip"}};
  auto res = m_client->Post("/api/user/update", headers, bomb, "application/x-protobuf");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413);
  // An encoding the server does not know is refused too.
  headers = {{"Authorization", "Bearer " + token}, {"Content-Encoding", "zstd"}};
  res = m_client->Post("/api/user/update", headers, "abc", "application/x-protobuf");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 415);
  EXPECT_EQ(PingStatus(token), 0);
}

TEST_F(HardeningTest, ARequestWithoutAValidLoginIsAnsweredBeforeItsBodyIsParsed) {
  const std::string garbage("\xff\xfe\xfd\x01\x02", 5);
  for (const std::string token : {"", "not-a-token"}) {
    Answer a = PostRaw("/user/home", garbage, token);
    ASSERT_EQ(a.status, 200) << token;
    EXPECT_EQ(api::Parse<api::DefaultResponse>(a.body).head().code(), kLoginRequired) << token;
  }
  // With a login the same body is parsed, and refused.
  EXPECT_EQ(PostRaw("/user/home", garbage, Login("device-A")).status, 400);
}

TEST_F(HardeningTest, TheMediaTypeIsComparedExactlyInAnyCase) {
  std::string token = Login("device-A");
  const struct {
    const char* type;
    int status;
  } cases[] = {
      {"application/x-protobuf", 200},
      {"Application/X-Protobuf", 200},
      {"application/x-protobuf; charset=binary", 200},
      {"application/x-protobufx", 415},
      {"application/x-protobuf-json", 415},
      {"text/plain", 415},
  };
  for (const auto& c : cases) EXPECT_EQ(PostRaw("/account/ping", PingBody(), token, c.type).status, c.status) << c.type;
}

TEST_F(HardeningTest, ATrickledRequestIsCutAtItsDeadlineWhileOthersAreServed) {
  m_settings.requestTimeoutMs = 1000;
  StartServer();
  std::string token = Login("device-A");
  RawTls slow(m_server->Port());
  ASSERT_TRUE(slow.Connected());
  // One byte every 100 ms would keep a per-read timeout alive for ever.
  const std::string request = Request("/account/ping", token, "X-Padding: " + std::string(100, 'p') + "\r\n");
  auto started = std::chrono::steady_clock::now();
  bool cut = false;
  for (std::size_t i = 0; i < request.size() && !cut; ++i) {
    if (!slow.Send(request.substr(i, 1))) cut = true;
    else if (slow.ClosedWithin(100)) cut = true;
    if (i == 3) {
      EXPECT_EQ(PingStatus(token), 0);
    }
  }
  EXPECT_TRUE(cut);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

TEST_F(HardeningTest, IdleSocketsDoNotStarveOthers) {
  std::string token = Login("device-A");
  std::vector<int> idle;
  for (int i = 0; i < 32; ++i) idle.push_back(ConnectTcp(m_server->Port()));
  for (int i = 0; i < 32; ++i) ASSERT_GE(idle[static_cast<std::size_t>(i)], 0);
  RawTls quiet(m_server->Port());  // a handshake and then nothing
  EXPECT_EQ(PingStatus(token), 0);
  for (int fd : idle) ::close(fd);
}

TEST_F(HardeningTest, AnAddressOverItsCapKeepsTheConnectionsThatProgress) {
  m_settings.maxConnectionsPerAddress = 4;
  StartServer();
  std::string token = Login("device-A");
  std::vector<int> held;
  for (int i = 0; i < 4; ++i) held.push_back(ConnectTcp(m_server->Port(), "127.0.0.2"));
  for (int fd : held) ASSERT_GE(fd, 0);
  // A fifth of the same address is taken and served...
  RawTls fifth(m_server->Port(), "127.0.0.2");
  ASSERT_TRUE(fifth.Connected());
  const std::string body = PingBody();
  const std::string ping = Request("/account/ping", token, "Content-Length: " + std::to_string(body.size()) + "\r\n") + body;
  ASSERT_TRUE(fifth.Send(ping));
  EXPECT_TRUE(fifth.ReadUntil("\r\n\r\n", 3000).starts_with("HTTP/1.1 200"));
  // ...and the silent one that waited longest gives up its slot, only it.
  std::vector<pollfd> polls;
  for (int fd : held) polls.push_back({fd, POLLIN, 0});
  ASSERT_EQ(::poll(polls.data(), polls.size(), 5000), 1);
  EXPECT_NE(polls[0].revents, 0);
  EXPECT_EQ(::poll(polls.data() + 1, polls.size() - 1, 1500), 0);
  ASSERT_TRUE(fifth.Send(ping));
  EXPECT_NE(fifth.ReadUntil("HTTP/1.1 200", 3000).find("HTTP/1.1 200"), std::string::npos);
  EXPECT_EQ(PingStatus(token), 0);  // another address is served throughout
  for (int fd : held) ::close(fd);
}

TEST_F(HardeningTest, KeepAliveIsBoundedInRequestsAndInIdleTime) {
  m_settings.keepAliveMaxRequests = 3;
  m_settings.keepAliveTimeoutMs = 300;
  StartServer();
  std::string token = Login("device-A");
  const std::string body = PingBody();
  const std::string one = Request("/account/ping", token, "Content-Length: " + std::to_string(body.size()) + "\r\n") + body;
  RawTls conn(m_server->Port());
  ASSERT_TRUE(conn.Connected());
  std::string answers;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(conn.Send(one));
    answers += conn.ReadUntil("\r\n\r\n", 3000);
  }
  EXPECT_NE(answers.find("Connection: close"), std::string::npos);
  EXPECT_TRUE(conn.ClosedWithin(3000));

  RawTls idle(m_server->Port());
  ASSERT_TRUE(idle.Send(one));
  EXPECT_TRUE(idle.ReadUntil("\r\n\r\n", 3000).starts_with("HTTP/1.1 200"));
  EXPECT_TRUE(idle.ClosedWithin(3000));
}

TEST_F(HardeningTest, DebugCommandsAreOffUnlessSwitchedOnAndOnlyOnLoopback) {
  EXPECT_FALSE(ServerSettings{}.debugCommands);
  const char* argv[] = {"matchtale-server", "--debug-commands"};
  EXPECT_TRUE(SettingsFromCommandLine(2, argv).debugCommands);

  std::string token = Login("device-A");
  api::DebugCommandRequest req;
  FillHead(req.mutable_head());
  req.set_command("maintenance on");
  ApiRequest remote{"/debug/command", "application/x-protobuf", "Bearer " + token, "localhost", "t", "192.0.2.7"};
  auto a = m_server->HandleApi(remote, api::Encode(req));
  EXPECT_EQ(api::Parse<api::DefaultResponse>(a.body).head().code(), kDebugDisabled);
  EXPECT_FALSE(m_server->CurrentSwitches().maintenance);
  remote.remoteAddress = "127.0.0.1";
  a = m_server->HandleApi(remote, api::Encode(req));
  EXPECT_EQ(api::Parse<api::DefaultResponse>(a.body).head().code(), 0);
  EXPECT_TRUE(m_server->CurrentSwitches().maintenance);
}

TEST_F(HardeningTest, MaintenanceNeverLocksOutItsOwnSwitch) {
  std::string token = Login("device-A");
  EXPECT_EQ(Debug(token, "maintenance on"), "ok");
  // No login can be had now, and none is needed to switch it off.
  api::AccountLoginRequest login;
  login.set_device_id(Device("device-B"));
  EXPECT_EQ(Post<api::AccountLoginResponse>("/account/login", login).head().code(), kMaintenance);
  EXPECT_EQ(Debug("", "maintenance off"), "ok");
  EXPECT_EQ(Post<api::AccountLoginResponse>("/account/login", login).head().code(), 0);
  // Commands on an account of its own still need its login.
  api::DebugCommandRequest req;
  req.set_command("status ADMIN");
  EXPECT_EQ(Post<api::DebugCommandResponse>("/debug/command", req).head().code(), kLoginRequired);
}

TEST_F(HardeningTest, APasswordIsHashedWithoutTheDatabaseLock) {
  std::string token = Login("device-A");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((m_settings.dataDir / "matchtale.db").c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 0);
  int tries = 0;
  int locked = 0;
  m_server->SetPasswordHasher([&](std::string_view password) {
    ++tries;
    if (sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
      sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    else
      ++locked;
    return "test$" + std::string(password.size(), '*');
  });
  api::AccountPropsRequest req;
  req.set_prop_type(api::PROPTYPE_PASSWORD);
  req.set_prop_value("secret");
  EXPECT_EQ(Post<api::DefaultResponse>("/account/propsupdate", req, token).head().code(), 0);
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(locked, 0);
  Statement s(m_server->Db(), "SELECT value FROM account_props WHERE prop_type = ?");
  s.Bind(1, api::PROPTYPE_PASSWORD);
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(s.Text(0), "test$******");
  sqlite3_close(other);
}

TEST_F(HardeningTest, AcknowledgedPurchasesCommitWithFullSync) {
  RouteTable routes;
  AddPurchaseRoutes(routes);
  EXPECT_TRUE(routes.at("/purchase/buy").durable);
  EXPECT_FALSE(routes.at("/purchase/list").durable);

  Database db((m_dir / "sync.db").string());
  db.Transaction(TxKind::Write, true, [&] { db.Exec("CREATE TABLE t(x)"); });
  EXPECT_EQ(db.LastCommitSynchronous(), 2);
  db.Transaction(TxKind::Write, false, [&] { db.Exec("INSERT INTO t VALUES(1)"); });
  EXPECT_EQ(db.LastCommitSynchronous(), 1);
}

class StaticFilesTest : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    namespace fs = std::filesystem;
    fs::create_directories(m_dir / "content" / "files" / "sub");
    fs::create_directories(m_dir / "outside");
    std::ofstream(m_dir / "content" / "files" / "catalog.json") << "{}";
    std::ofstream(m_dir / "content" / "files" / "sub" / "a.txt") << "inside";
    std::ofstream(m_dir / "outside" / "secret.txt") << "secret";
    fs::create_symlink(m_dir / "outside" / "secret.txt", m_dir / "content" / "files" / "leak.txt");
    fs::create_directory_symlink(m_dir / "outside", m_dir / "content" / "files" / "away");
    fs::create_symlink("sub/a.txt", m_dir / "content" / "files" / "alias.txt");
    m_settings.filesDir = m_dir / "content" / "files";
    StartServer();
  }
};

TEST_F(StaticFilesTest, FilesAreServedOnlyFromInsideTheFolder) {
  const struct {
    const char* path;
    int status;
    const char* body;
  } cases[] = {
      {"/files/catalog.json", 200, "{}"},
      {"/files/sub/a.txt", 200, "inside"},
      {"/files/alias.txt", 200, "inside"},  // a link that stays inside
      {"/files/leak.txt", 404, nullptr},
      {"/files/away/secret.txt", 404, nullptr},
      {"/files/sub/../../../outside/secret.txt", 404, nullptr},
      {"/files/%2e%2e/%2e%2e/outside/secret.txt", 404, nullptr},
      {"/files/sub", 404, nullptr},
      {"/files/missing.txt", 404, nullptr},
  };
  for (const auto& c : cases) {
    auto res = m_client->Get(c.path);
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, c.status) << c.path;
    if (c.body) {
      EXPECT_EQ(res->body, c.body) << c.path;
    }
    EXPECT_EQ(res->body.find("secret"), std::string::npos) << c.path;
  }
  auto json = m_client->Get("/files/catalog.json");
  ASSERT_TRUE(json);
  EXPECT_EQ(json->get_header_value("Content-Type"), "application/json");
  auto range = m_client->Get("/files/sub/a.txt", {{"Range", "bytes=2-3"}});
  ASSERT_TRUE(range);
  EXPECT_EQ(range->status, 206);
  EXPECT_EQ(range->body, "si");
}

}  // namespace
}  // namespace server::test

namespace server::test {
namespace {

int PreparedCount(Database& db) {
  int n = 0;
  for (sqlite3_stmt* s = sqlite3_next_stmt(db.Handle(), nullptr); s; s = sqlite3_next_stmt(db.Handle(), s)) ++n;
  return n;
}

TEST(DatabaseTest, StatementsArePreparedOncePerConnectionAndMayNest) {
  auto dir = std::filesystem::temp_directory_path() / ("mt-db-test-" + ToHex(RandomBytes(6)));
  std::filesystem::create_directories(dir);
  {
    Database db((dir / "t.db").string());
    db.Exec("CREATE TABLE t(x INTEGER)");
    const char* insert = "INSERT INTO t VALUES(?)";
    for (int i = 0; i < 3; ++i) Statement(db, insert).Bind(1, i).Run();
    const int afterFirstUse = PreparedCount(db);
    for (int i = 0; i < 10; ++i) Statement(db, insert).Bind(1, i).Run();
    EXPECT_EQ(PreparedCount(db), afterFirstUse);
    // The same text inside itself gets a statement of its own.
    Statement outer(db, "SELECT x FROM t WHERE x = ?");
    outer.Bind(1, 2);
    ASSERT_TRUE(outer.Step());
    Statement inner(db, "SELECT x FROM t WHERE x = ?");
    inner.Bind(1, 1);
    ASSERT_TRUE(inner.Step());
    EXPECT_EQ(outer.Int(0), 2);
    EXPECT_EQ(inner.Int(0), 1);
  }
  std::filesystem::remove_all(dir);
}

TEST(DatabaseTest, ThePoolsWritersStillCheckpointTheLog) {
  auto dir = std::filesystem::temp_directory_path() / ("mt-db-test-" + ToHex(RandomBytes(6)));
  std::filesystem::create_directories(dir);
  {
    DatabasePool pool((dir / "t.db").string(), 2);
    pool.Acquire()->Exec("CREATE TABLE t(x TEXT)");
    const std::string row(2000, 'r');
    // Some 3000 pages pass through the log; checkpoints let it be reused at about 1000.
    for (int i = 0; i < 3000; ++i) {
      auto db = pool.Acquire();
      db->Transaction([&] { Statement(*db, "INSERT INTO t VALUES(?)").Bind(1, row).Run(); });
    }
    EXPECT_LT(std::filesystem::file_size(dir / "t.db-wal"), 1500u * 4096);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(HardeningTest, ReadsAreAnsweredWhileAnotherConnectionHoldsTheWriteLock) {
  std::string token = Login("device-A");
  api::UserHomeRequest home;
  FillHead(home.mutable_head());
  ASSERT_EQ(Post<api::UserHomeResponse>("/user/home", home, token).head().code(), 0);  // today's bonus is given

  Database writer((m_settings.dataDir / "matchtale.db").string());
  writer.Exec("BEGIN IMMEDIATE");
  EXPECT_EQ(Post<api::UserHomeResponse>("/user/home", home, token).head().code(), 0);
  api::UserInfoRequest info;
  info.add_key_list("PlayerData");
  EXPECT_EQ(Post<api::UserInfoResponse>("/user/info", info, token).head().code(), 0);
  EXPECT_EQ(PingStatus(token), 0);
  writer.Exec("ROLLBACK");

  // A read that has to write after all (the next day's bonus) does.
  AdvanceDays(1);
  auto answer = Post<api::UserHomeResponse>("/user/home", home, token);
  EXPECT_EQ(answer.head().code(), 0);
  EXPECT_EQ(answer.loginbonus_num(), 2);
}

}  // namespace
}  // namespace server::test
