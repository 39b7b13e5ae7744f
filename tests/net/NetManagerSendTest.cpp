// The shared sending road of the network manager against the local HTTPS test server: the headers,
// the token taken from every answer's head, the mapping of failures to exceptions, one request at a
// time, and the addresses.
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "foundation/persistence/Crypt.h"
#include "foundation/persistence/CryptPlayerPrefs.h"

namespace test {
namespace {

using net::NetException;
using net::NetTransportError;

// The tests run operations of the manager against scripted server answers, step the engine until
// each task ends, and compare what the server saw, what the indicator recorded and which token is
// held in memory and in the preferences. One parameterised suite puts a table of answers through
// both the bare Send and a full operation, since a failure can arise in either layer. The others
// break the transfer itself, overlap two requests and fetch plain files. Routes set in a test add
// to the fixture's standard answers.
class NetManagerSendTest : public NetFixture {};

// The first request goes out before any token exists: the preferences are fresh and the home
// answer carries an empty one. Only then is tok-1 stored, so the login is the first request that
// can carry it.
TEST_F(NetManagerSendTest, HeadersCarryTheAppAndTheBearerTokenOnlyWhenOneIsHeld) {
  server->Answer("/api/user/home", AnswerBody<api::UserHomeResponse>());
  engine::Task<api::UserHomeResponse> first = nm->CheckInformation(false);
  Await(first);
  foundation::CryptPlayerPrefs::SetString("RequestToken", "tok-1");
  engine::Task<void> login = nm->DoLogin(false);  // carries the stored token
  server->Answer("/api/account/login", AnswerBody<api::AccountLoginResponse>(0, "", "", [](auto& r) {
                   r.mutable_player_summary()->set_puzzle_level(3);
                 }));
  Await(login);

  auto home = server->SeenAt("/api/user/home");
  ASSERT_EQ(home.size(), 1u);
  EXPECT_EQ(home[0].method, "POST");
  EXPECT_EQ(home[0].Header("User-Agent"), "matchtale/7 (TestOS 1.0; TestModel)");
  EXPECT_EQ(home[0].Header("Content-Type"), "application/x-protobuf");
  EXPECT_FALSE(home[0].HasHeader("Authorization"));
  auto homeRequest = api::Parse<api::UserHomeRequest>(home[0].body);
  EXPECT_EQ(homeRequest.head().version(), 2);
  EXPECT_EQ(homeRequest.head().platform(), api::CommonRequest::GOOGLE);
  EXPECT_EQ(homeRequest.head().environment(), "TestModel TestOS 1.0");
  EXPECT_GT(homeRequest.head().current_time().seconds(), 1700000000);

  auto logins = server->SeenAt("/api/account/login");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].Header("Authorization"), "Bearer tok-1");
}

// What an answer of the server turns into, and which token the device holds afterwards.
struct AnswerCase {
  const char* name;
  int httpStatus;
  std::string body;  // empty: the canned common part below
  int code;
  std::string token;
  enum Outcome { Success, Net, Transport, Parse } outcome;
  int expectedCode;  // for Net
  bool sendFails;    // the sending road itself fails (a positive code passes it; the operation fails)
  bool keepsToken;   // the head was decoded, so its token is kept
};

// As a value-parameterised fixture, it runs SetUp and TearDown again for each row, so no token,
// route or indicator event passes from one case to the next.
class NetManagerAnswerTest : public NetFixture, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(NetManagerAnswerTest, MapsEveryAnswerToItsOutcome) {
  const AnswerCase& c = GetParam();
  // The body is encoded as a purchase archive answer although it is served for a friend update:
  // with no fill function it holds nothing but the common head, which is what this test is about.
  std::string body = c.body.empty() ? AnswerBody<api::PurchaseArchiveResponse>(c.code, c.token, "msg") : c.body;
  // An empty body in the table already means the canned answer, so "-" stands for a body that is
  // really empty.
  if (c.body == "-") body.clear();
  server->Answer("/api/friend/update", body, c.httpStatus);
  // A stored value that differs from every token in the table makes an untouched store
  // distinguishable from an overwritten or cleared one.
  foundation::CryptPlayerPrefs::SetString("RequestToken", "old");

  // The bare Send is run first to separate the layers: it fails for code -5 but returns normally
  // for 1201, where only the operation built on it throws.
  engine::Task<std::string> raw = nm->Send(nm->CurrentUrl() + "/friend/update", api::Encode(api::FriendUpdateRequest()));
  EXPECT_EQ(FailureOf(std::move(raw)) != nullptr, c.sendFails) << c.name;
  EXPECT_EQ(indicator->events, (std::vector<int>{+1, -1})) << c.name;
  // Without this reset the later count would be four, two events from Send and two from the
  // operation.
  indicator->events.clear();

  engine::Task<bool> op = nm->SetFriendStatus(42, api::FRIEND);
  std::exception_ptr failure = FailureOf(std::move(op));
  switch (c.outcome) {
    case AnswerCase::Success: EXPECT_EQ(failure, nullptr); break;
    case AnswerCase::Net:
      // If the operation succeeded by mistake, Rethrow throws std::logic_error, which lands in the
      // catch-all below and fails the test; the other two failure branches work the same way.
      try {
        Rethrow(failure);
      } catch (const NetException& e) {
        EXPECT_EQ(e.Code(), c.expectedCode);
        EXPECT_STREQ(e.what(), "msg");
      } catch (...) {
        ADD_FAILURE() << c.name << ": not a NetException";
      }
      break;
    case AnswerCase::Transport:
      try {
        Rethrow(failure);
      } catch (const NetTransportError&) {
      } catch (...) {
        ADD_FAILURE() << c.name << ": not a general failure";
      }
      break;
    case AnswerCase::Parse:
      try {
        Rethrow(failure);
      } catch (const api::ParseError&) {
      } catch (...) {
        ADD_FAILURE() << c.name << ": not the decoder's failure";
      }
      break;
  }
  // The token of any decoded head is kept, in memory and stored; a failed transfer keeps nothing new.
  const bool kept = c.keepsToken && !c.token.empty();
  // Memory and store are checked apart because they differ when nothing is kept: after the 500
  // answer the manager holds an empty token while the preferences still hold "old". A rejected
  // operation can still renew both, as code -5 with tok-err does.
  EXPECT_EQ(nm->RequestToken(), kept ? c.token : "") << c.name;
  EXPECT_EQ(foundation::CryptPlayerPrefs::GetString("RequestToken"), kept ? c.token : "old") << c.name;
  // The indicator is balanced and the gate open again in every outcome.
  EXPECT_EQ(indicator->Depth(), 0) << c.name;
  EXPECT_EQ(indicator->events.size(), 2u) << c.name;
  // A different operation now has to get through; a gate left closed by the request before it
  // would keep this one from completing.
  server->Answer("/api/user/home", AnswerBody<api::UserHomeResponse>());
  engine::Task<api::UserHomeResponse> next = nm->CheckInformation(false);
  EXPECT_EQ(FailureOf(std::move(next)), nullptr) << c.name;
}

// Compare two rows: code -5 under HTTP 200 gives a NetException and its token is kept, while -3
// under HTTP 500 counts as a transport failure and its head is disregarded. An empty body under
// 200 is a transport failure too, but bytes that cannot be parsed raise the decoder's exception.
// The name becomes part of the test's name, so it must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetManagerAnswerTest,
    ::testing::Values(
        AnswerCase{"success", 200, "", 0, "", AnswerCase::Success, 0, false, true},
        AnswerCase{"success_with_token", 200, "", 0, "tok-new", AnswerCase::Success, 0, false, true},
        AnswerCase{"negative_code_with_token", 200, "", -5, "tok-err", AnswerCase::Net, -5, true, true},
        AnswerCase{"positive_code", 200, "", 1201, "", AnswerCase::Net, 1201, false, true},
        AnswerCase{"positive_code_with_token", 200, "", 1202, "tok-ver", AnswerCase::Net, 1202, false, true},
        AnswerCase{"http_500_with_a_common_part", 500, "", -3, "tok-500", AnswerCase::Transport, 0, true, false},
        AnswerCase{"http_404", 404, "", 0, "", AnswerCase::Transport, 0, true, false},
        AnswerCase{"no_common_part", 200, "-", 0, "", AnswerCase::Transport, 0, true, false},
        AnswerCase{"not_protobuf", 200, std::string("\x0a\xff\xff\xff", 4), 0, "", AnswerCase::Parse, 0, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetManagerSendTest, TransportFailuresAreGeneralFailuresAndLeaveTheManagerUsable) {
  // The handler may still run while the fixture tears the server down: hold the server itself.
  server->Post("/api/purchase/list", [srv = server.get()](const httplib::Request&, httplib::Response& res) {
    srv->WaitForRelease(std::chrono::milliseconds(3000));
    // The token marks this answer: if the manager still took it in after giving up, the
    // empty-token check further down would catch it.
    res.set_content(AnswerBody<api::PurchaseListResponse>(0, "late-token"), "application/x-protobuf");
  });
  server->Get("/never", [](const httplib::Request&, httplib::Response&) {});
  server->Post("/api/friend/list", [](const httplib::Request&, httplib::Response& res) {
    // Announces 500 bytes, delivers two and then returns false, which makes httplib break off, so
    // the client sees a body cut short.
    res.set_content_provider(500, "application/x-protobuf", [](size_t, size_t, httplib::DataSink& sink) {
      sink.write("\x0a\x02", 2);
      return false;
    });
  });

  // A time-out (the handler outwaits the client's limit).
  nm->short_timeout = 1;
  engine::Task<std::vector<api::ProductItem>> slow = nm->GetProductList(api::PurchaseListRequest::NONE);
  std::exception_ptr timeout = FailureOf(std::move(slow));
  server->Release();
  try {
    Rethrow(timeout);
  } catch (const NetTransportError& e) {
    EXPECT_EQ(e.Kind(), engine::HttpErrorKind::Timeout);
  } catch (...) {
    ADD_FAILURE() << "a time-out is a general failure";
  }

  // A truncated answer.
  engine::Task<std::vector<api::SupportAccount>> cut = nm->GetFriendList(api::FRIEND);
  std::exception_ptr truncated = FailureOf(std::move(cut));
  EXPECT_THROW(Rethrow(truncated), NetTransportError);

  // A refused connection (offline): no token appears, the device stays as it was.
  settings->apiServer = "https://127.0.0.1:" + std::to_string(ClosedPort());
  // The manager is not rebuilt; changing the shared settings object is enough to redirect its next
  // request.
  engine::Task<bool> refused = nm->GetPurchaseArchive();
  std::exception_ptr offline = FailureOf(std::move(refused));
  try {
    Rethrow(offline);
  } catch (const NetTransportError& e) {
    EXPECT_EQ(e.Kind(), engine::HttpErrorKind::Network);
    EXPECT_FALSE(std::string(e.what()).empty());
  } catch (...) {
    ADD_FAILURE() << "a refused connection is a general failure";
  }
  EXPECT_TRUE(nm->RequestToken().empty());
  EXPECT_EQ(indicator->Depth(), 0);
  EXPECT_TRUE(log.Contains("NetManager.GetPurchaseArchive"));

  // Back online the same manager works again.
  settings->apiServer = server->BaseUrl();
  engine::Task<bool> again = nm->GetPurchaseArchive();
  EXPECT_EQ(FailureOf(std::move(again)), nullptr);
}

TEST_F(NetManagerSendTest, AnInvalidCertificateIsRefused) {
  engine::HttpClient::Get().SetCaFile(certs.otherCaFile.string());
  engine::Task<bool> op = nm->GetPurchaseArchive();
  std::exception_ptr failure = FailureOf(std::move(op));
  try {
    Rethrow(failure);
  } catch (const NetTransportError& e) {
    EXPECT_EQ(e.Kind(), engine::HttpErrorKind::Tls);
  } catch (...) {
    ADD_FAILURE() << "a refused certificate is a general failure";
  }
  // The handshake fails before any HTTP data is sent, so neither headers nor body reached the
  // server.
  EXPECT_TRUE(server->Seen().empty());
}

TEST_F(NetManagerSendTest, RequestsStartedTogetherReachTheServerOneAfterTheOther) {
  server->Post("/api/friend/search", [](const httplib::Request&, httplib::Response& res) {
    // Keeps the first request open long enough for a second one to overlap it if the manager
    // allowed that.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    res.set_content(AnswerBody<api::FriendSearchResponse>(), "application/x-protobuf");
  });
  engine::Task<std::vector<api::SupportAccount>> a = nm->SearchFriend("A");
  engine::Task<std::vector<api::SupportAccount>> b = nm->SearchFriendRandom();
  Await(a);
  Await(b);
  auto seen = server->SeenAt("/api/friend/search");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(api::Parse<api::FriendSearchRequest>(seen[0].body).public_id(), "A");
  EXPECT_EQ(api::Parse<api::FriendSearchRequest>(seen[1].body).public_id(), "random");
  EXPECT_GE(seen[1].began, seen[0].ended);
  // Overlapping requests would record +1, +1, -1, -1 instead.
  EXPECT_EQ(indicator->events, (std::vector<int>{+1, -1, +1, -1}));
}

TEST_F(NetManagerSendTest, DataFetchesRefuseLocalFilesFromTheServerAndStreamToFiles) {
  server->Get("/files/catalog.json", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"files\":[]}", "application/json");
  });
  const auto local = std::filesystem::temp_directory_path() / ("mt-net-local-" + std::to_string(::getpid()));
  { std::ofstream(local) << "local text"; }

  engine::Task<std::string> text = nm->GetText(server->BaseUrl() + "/files/catalog.json");
  EXPECT_EQ(Await(text), "{\"files\":[]}");
  EXPECT_EQ(server->SeenAt("/files/catalog.json")[0].Header("User-Agent"), "matchtale/7 (TestOS 1.0; TestModel)");

  // Without an origin argument the address counts as supplied by the server, and a file address is
  // refused; the same address is read once the caller marks it as Local.
  engine::Task<std::optional<std::string>> serverSupplied = nm->GetData("file://" + local.string());
  EXPECT_THROW(Rethrow(FailureOf(std::move(serverSupplied))), NetTransportError);
  engine::Task<std::optional<std::string>> own =
      nm->GetData("file://" + local.string(), {}, {}, net::NetManager::AddressOrigin::Local);
  EXPECT_EQ(Await(own), std::optional<std::string>("local text"));

  // The folder does not exist yet, so the download has to create it.
  const auto target = local.string() + ".dir/catalog.json";
  engine::Task<void> download = nm->DownloadFile(server->BaseUrl() + "/files/catalog.json", target);
  Await(download);
  std::ifstream in(target);
  std::string got((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(got, "{\"files\":[]}");
  // No route serves this name. The target's folder exists by now, so a missing folder cannot be
  // what makes the download fail, and the check below shows that no empty or partial file stays
  // behind.
  engine::Task<void> missing = nm->DownloadFile(server->BaseUrl() + "/files/none.json", target + ".2");
  EXPECT_THROW(Rethrow(FailureOf(std::move(missing))), NetTransportError);
  EXPECT_FALSE(std::filesystem::exists(target + ".2"));
  std::filesystem::remove_all(local.string() + ".dir");
  std::filesystem::remove(local);
}

}  // namespace
}  // namespace test
