#include "ServerFixture.h"

#include <set>

#include "api/ServiceTable.h"
#include "server/ErrorCodes.h"
#include "server/Store.h"

namespace server::test {
namespace {

using AccountTest = ServerFixture;

TEST_F(AccountTest, FirstLoginMakesAnAccountAndLaterLoginsKeepIt) {
  api::AccountLoginResponse first;
  std::string token1 = Login("device-A", &first);
  EXPECT_FALSE(token1.empty());
  EXPECT_FALSE(first.public_id().empty());
  EXPECT_TRUE(first.has_player_summary());
  EXPECT_EQ(first.is_savedata_expired(), 0);
  EXPECT_EQ(first.status(), api::AccountLoginResponse::NORMAL);

  // The same device again, without a token and with one: the same account and a fresh token.
  api::AccountLoginResponse second;
  std::string token2 = Login("device-A", &second);
  EXPECT_EQ(second.public_id(), first.public_id());
  EXPECT_NE(token2, token1);

  api::AccountLoginRequest withToken;
  withToken.set_device_id(Device("device-A"));
  auto third = Post<api::AccountLoginResponse>("/account/login", withToken, token2);
  EXPECT_EQ(third.public_id(), first.public_id());

  // Another device is another account.
  api::AccountLoginResponse other;
  Login("device-B", &other);
  EXPECT_NE(other.public_id(), first.public_id());

  // The token is stored only as its hash.
  Statement s(m_server->Db(), "SELECT COUNT(*) FROM tokens WHERE token_hash = ?");
  s.Bind(1, TokenHash(token1));
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(s.Int(0), 1);
  Statement plain(m_server->Db(), "SELECT COUNT(*) FROM tokens WHERE token_hash = ?");
  plain.Bind(1, token1);
  ASSERT_TRUE(plain.Step());
  EXPECT_EQ(plain.Int(0), 0);
}

TEST_F(AccountTest, ADeviceIdThatDoesNotDecryptIsRefused) {
  const std::vector<std::string> ids{"", "plain-device-id", "AAAA",
                                    EncryptId({m_settings.crypt.key, m_settings.crypt.iv, "Other"}, "x")};
  for (const auto& id : ids) {
    api::AccountLoginRequest req;
    req.set_device_id(id);
    auto resp = Post<api::AccountLoginResponse>("/account/login", req);
    EXPECT_EQ(resp.head().code(), kInvalidDeviceId) << id;
    EXPECT_TRUE(resp.head().access_token().empty());
  }
}

TEST_F(AccountTest, EveryOperationThatNeedsALoginRefusesAMissingWrongOrExpiredToken) {
  std::string token = Login("device-A");
  // The debug command's switches need no login (its own-account commands do, see DebugCommandTest).
  const std::set<std::string_view> open{"/account/login", "/account/check", "/account/masterdata", "/debug/command"};
  for (const auto& op : api::ServiceTable()) {
    if (open.count(op.path)) continue;
    api::PingRequest empty;  // a head-only body decodes as every request type
    FillHead(empty.mutable_head());
    std::string body = api::Encode(empty);
    for (std::string bad : {std::string(), std::string("not-a-token"), token + "x"}) {
      Answer a = PostRaw(std::string(op.path), body, bad);
      ASSERT_EQ(a.status, 200) << op.path;
      auto head = api::Parse<api::DefaultResponse>(a.body).head();
      EXPECT_EQ(head.code(), kLoginRequired) << op.path << " token '" << bad << "'";
    }
    EXPECT_NE(api::Parse<api::DefaultResponse>(PostRaw(std::string(op.path), body, token).body).head().code(),
              kLoginRequired)
        << op.path;
  }
  // Tokens expire.
  AdvanceDays(m_settings.tokenLifetimeDays + 1);
  api::PingRequest ping;
  EXPECT_EQ(Post<api::DefaultResponse>("/account/ping", ping, token).head().code(), kLoginRequired);
}

TEST_F(AccountTest, TheDeviceCheckNamesTheLinkedAccountAndItsProvider) {
  api::AccountLoginResponse login;
  std::string token = Login("device-A", &login);
  api::AccountPropsRequest set;
  set.set_prop_type(api::PROPTYPE_PROVIDER);
  set.set_prop_value(R"({"provider":"line","id":42})");
  EXPECT_EQ(Post<api::DefaultResponse>("/account/propsupdate", set, token).head().code(), 0);

  api::AccountCheckRequest check;
  check.set_device_id(Device("device-A"));
  auto linked = Post<api::AccountCheckResponse>("/account/check", check);
  EXPECT_EQ(linked.public_id(), login.public_id());
  EXPECT_EQ(linked.provider(), "line");
  EXPECT_EQ(linked.provider_id(), 42);
  EXPECT_TRUE(linked.head().access_token().empty());

  check.set_device_id(Device("device-never-seen"));
  EXPECT_TRUE(Post<api::AccountCheckResponse>("/account/check", check).public_id().empty());

  // A password is never read back.
  set.set_prop_type(api::PROPTYPE_PASSWORD);
  set.set_prop_value("secret");
  Post<api::DefaultResponse>("/account/propsupdate", set, token);
  api::AccountPropsGetRequest get;
  get.set_prop_type(api::PROPTYPE_PASSWORD);
  EXPECT_EQ(Post<api::AccountPropsGetResponse>("/account/propsget", get, token).value(), "");
  get.set_prop_type(api::PROPTYPE_PROVIDER);
  EXPECT_EQ(Post<api::AccountPropsGetResponse>("/account/propsget", get, token).value(), R"({"provider":"line","id":42})");
}

TEST_F(AccountTest, LoginRedirectsOnceToTheConfiguredHost) {
  Switches s = m_server->CurrentSwitches();
  s.redirectHost = "https://127.0.0.1:" + std::to_string(m_server->Port());
  m_server->SetSwitches(s);

  api::AccountLoginRequest req;
  FillHead(req.mutable_head());
  req.set_device_id(Device("device-A"));
  // Arriving at another host name: redirected, no login made.
  auto a = api::Parse<api::AccountLoginResponse>(PostRaw("/account/login", api::Encode(req), "", "application/x-protobuf", "localhost").body);
  EXPECT_EQ(a.redirect_host(), s.redirectHost);
  EXPECT_TRUE(a.head().access_token().empty());
  // Arriving at the redirect host itself: the login.
  auto b = api::Parse<api::AccountLoginResponse>(PostRaw("/account/login", api::Encode(req), "", "application/x-protobuf", "127.0.0.1").body);
  EXPECT_TRUE(b.redirect_host().empty());
  EXPECT_FALSE(b.head().access_token().empty());

  // A loop, for the client's redirect cap.
  s.redirectAlways = true;
  m_server->SetSwitches(s);
  auto c = api::Parse<api::AccountLoginResponse>(PostRaw("/account/login", api::Encode(req), "", "application/x-protobuf", "127.0.0.1").body);
  EXPECT_EQ(c.redirect_host(), s.redirectHost);

  s.redirectHost = "file:///etc/passwd";
  EXPECT_THROW(m_server->SetSwitches(s), SettingsError);
}

TEST_F(AccountTest, StatusAndHeadersThroughTheDebugCommand) {
  std::string token = Login("device-A");
  EXPECT_EQ(Debug(token, "status STAFF"), "ok");
  api::AccountLoginResponse login;
  Login("device-A", &login);
  EXPECT_EQ(login.status(), api::AccountLoginResponse::STAFF);

  std::string headers = Debug(token, "headers");
  EXPECT_NE(headers.find("User-Agent: tests/1 (Linux; test)"), std::string::npos);
  EXPECT_NE(headers.find("Content-Type: application/x-protobuf"), std::string::npos);
  EXPECT_NE(headers.find("Authorization: Bearer"), std::string::npos);
  EXPECT_EQ(headers.find(token), std::string::npos);
}

TEST_F(AccountTest, TheAccountAndTheCertificateSurviveARestart) {
  api::AccountLoginResponse before;
  Login("device-A", &before);
  std::string cert = m_server->CaFile().string();
  auto written = std::filesystem::last_write_time(cert);
  StartServer();
  EXPECT_EQ(std::filesystem::last_write_time(cert), written);
  api::AccountLoginResponse after;
  Login("device-A", &after);
  EXPECT_EQ(after.public_id(), before.public_id());
}

TEST_F(AccountTest, ASecondDeviceLearnsThatTheServerCopyIsNewer) {
  std::string tokenA = Login("device-A");
  api::UserUpdateRequest up;
  auto* p = up.add_property_list();
  p->set_key("PlayerInfo");
  p->set_value("{}");
  EXPECT_EQ(Post<api::UserInfoResponse>("/user/update", up, tokenA).head().code(), 0);

  // The uploading device, logging in with its stored token, holds the newest copy.
  api::AccountLoginRequest loginA;
  loginA.set_device_id(Device("device-A"));
  auto again = Post<api::AccountLoginResponse>("/account/login", loginA, tokenA);
  EXPECT_EQ(again.is_savedata_expired(), 0);
  tokenA = again.head().access_token();

  // Device B continues with A's account by A's token.
  api::AccountLoginRequest req;
  req.set_device_id(Device("device-B"));
  auto b = Post<api::AccountLoginResponse>("/account/login", req, tokenA);
  EXPECT_EQ(b.is_savedata_expired(), 1);
  // After a full download it is up to date.
  api::UserInfoRequest all;
  Post<api::UserInfoResponse>("/user/info", all, b.head().access_token());
  b = Post<api::AccountLoginResponse>("/account/login", req, b.head().access_token());
  EXPECT_EQ(b.is_savedata_expired(), 0);
}

// A device that lost what it stored (it comes without its token) must not put fresh data over the
// account's: it learns the server's copy is newer, and its uploads are refused until it has downloaded.
TEST_F(AccountTest, ADeviceThatLostItsDataMustRestoreBeforeItUploads) {
  std::string token = Login("device-A");
  api::UserUpdateRequest up;
  auto* p = up.add_property_list();
  p->set_key("ServerData.PuzzleLevel");
  p->set_value("4");
  ASSERT_EQ(Post<api::UserInfoResponse>("/user/update", up, token).head().code(), 0);

  api::AccountLoginResponse fresh;
  token = Login("device-A", &fresh);
  EXPECT_EQ(fresh.is_savedata_expired(), 1);
  EXPECT_EQ(fresh.player_summary().puzzle_level(), 4);
  p->set_value("2");
  EXPECT_EQ(Post<api::UserInfoResponse>("/user/update", up, token).head().code(), kSaveDataOutdated);

  api::UserInfoRequest all;
  auto copy = Post<api::UserInfoResponse>("/user/info", all, token);
  ASSERT_EQ(copy.property_list_size(), 1);
  EXPECT_EQ(copy.property_list(0).value(), "4") << "the refused upload changed nothing";
  EXPECT_EQ(Post<api::UserInfoResponse>("/user/update", up, token).head().code(), 0);
  // A partial download is no restore: a device behind the account again stays refused until a full one.
  api::AccountLoginRequest toA;
  toA.set_device_id(Device("device-B"));
  const auto b = Post<api::AccountLoginResponse>("/account/login", toA, token);
  ASSERT_EQ(Post<api::UserInfoResponse>("/user/update", up, b.head().access_token()).head().code(), kSaveDataOutdated);
  api::UserInfoRequest some;
  some.add_key_list("ServerData.PuzzleLevel");
  Post<api::UserInfoResponse>("/user/info", some, b.head().access_token());
  EXPECT_EQ(Post<api::UserInfoResponse>("/user/update", up, b.head().access_token()).head().code(), kSaveDataOutdated);
}

}  // namespace
}  // namespace server::test
