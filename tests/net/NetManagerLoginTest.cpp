// Login, redirects, account and device checks against the local HTTPS test server.
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "foundation/persistence/Crypt.h"
#include "foundation/persistence/CryptPlayerPrefs.h"

namespace test {
namespace {

using net::NetManager;
using net::NetTransportError;

// Builds the bytes of a login answer whose head has code 0 and the given token. The expired flag,
// puzzle level 12 and coin count 340 are fixed here, and the first login test expects exactly
// these values, so change both together.
std::string LoginAnswer(const std::string& token, const std::string& publicId, api::AccountLoginResponse::Status status,
                        const std::string& redirect = "") {
  return AnswerBody<api::AccountLoginResponse>(0, token, "", [&](api::AccountLoginResponse& r) {
    r.set_public_id(publicId);
    r.set_status(status);
    r.set_is_savedata_expired(1);
    r.set_redirect_host(redirect);
    r.mutable_player_summary()->set_puzzle_level(12);
    r.mutable_player_summary()->set_coin_count(340);
  });
}

class NetManagerLoginTest : public NetFixture {};

// Follows a login through its three requests: the account, the list of master data tables and the
// purchase archive. What each one returns must end up in the manager, the stored preferences or
// the wallet.
TEST_F(NetManagerLoginTest, FirstLoginSendsNoPublicIdAndKeepsWhatTheAnswerGives) {
  server->Answer("/api/account/login", LoginAnswer("tok-L", "P-100", api::AccountLoginResponse::STAFF));
  server->Answer("/api/account/masterdata", AnswerBody<api::MasterDataResponse>(0, "", "", [](auto& r) {
                   auto* a = r.add_master_data();
                   a->set_name("MstItem.json");
                   a->set_hash("0123");
                   a->set_url("https://static.example.invalid/MstItem");
                   a->set_size(77);
                 }));
  server->Answer("/api/purchase/archive", AnswerBody<api::PurchaseArchiveResponse>(0, "", "", [](auto& r) {
                   r.add_purchase_list()->set_product_id("coins_100");
                 }));
  engine::Task<void> login = nm->DoLogin(true);
  Await(login);

  auto sent = api::Parse<api::AccountLoginRequest>(server->SeenAt("/api/account/login").at(0).body);
  EXPECT_EQ(sent.public_id(), "");
  // Comparing with a fresh encryption works only because Encrypt gives the same text for the same
  // input. With a random salt this check, and the one on the public id below, would fail.
  EXPECT_EQ(sent.device_id(), foundation::Crypt::Encrypt(kDeviceId));
  EXPECT_TRUE(nm->IsLogin());
  EXPECT_EQ(NetManager::PublicId(), "P-100");
  // The id and the token are also written to the preferences, which is where the next login can
  // pick them up.
  EXPECT_EQ(foundation::CryptPlayerPrefs::GetString("publicId"), "P-100");
  EXPECT_EQ(foundation::CryptPlayerPrefs::GetString("RequestToken"), "tok-L");
  EXPECT_TRUE(nm->IsSaveDataExpired());
  EXPECT_EQ(nm->OrgPuzzleLevel(), 12);
  EXPECT_EQ(nm->OrgCoinCount(), 340);
  // STAFF counts as developer but not as super user.
  EXPECT_TRUE(nm->IsDeveloper());
  EXPECT_FALSE(nm->IsSuperUser());
  // Tables are keyed by name, and the hash, address and size are kept together as the value.
  ASSERT_EQ(nm->MasterdataHash().count("MstItem.json"), 1u);
  EXPECT_EQ(nm->MasterdataHash().at("MstItem.json"), (net::MstHash{"0123", "https://static.example.invalid/MstItem", 77}));
  // The purchase archive reaches the wallet as one setup call holding the whole list.
  ASSERT_EQ(wallet->setups.size(), 1u);
  EXPECT_EQ(wallet->setups[0].at(0).product_id(), "coins_100");

  // The next login sends the encrypted public id and the token; a NORMAL status leaves the developer flag on.
  server->Answer("/api/account/login", LoginAnswer("", "P-100", api::AccountLoginResponse::NORMAL));
  engine::Task<void> again = nm->DoLogin(false);
  Await(again);
  auto second = server->SeenAt("/api/account/login").at(1);
  EXPECT_EQ(api::Parse<api::AccountLoginRequest>(second.body).public_id(), foundation::Crypt::Encrypt("P-100"));
  // The token came in the head of the first answer; later requests present it as a bearer token.
  EXPECT_EQ(second.Header("Authorization"), "Bearer tok-L");
  EXPECT_TRUE(nm->IsDeveloper());

  // Neither the token nor the device id, plain or encrypted, reaches the log.
  for (const std::string& secret : {std::string("tok-L"), std::string(kDeviceId), foundation::Crypt::Encrypt(kDeviceId)})
    EXPECT_FALSE(log.Contains(secret)) << secret;
}

// One redirect scenario. With `loop` set, every login answer redirects; without it, only the first
// one does. `requests` is the number of login calls the server must have seen by the end.
struct RedirectCase {
  const char* name;
  std::string redirect;  // "{base}" is the test server's address under the name api.localhost
  bool loop;
  bool succeeds;
  std::size_t requests;
};

class NetManagerRedirectTest : public NetFixture, public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(NetManagerRedirectTest, FollowsAtMostFiveWebRedirects) {
  const RedirectCase& c = GetParam();
  const std::string apiHost = server->BaseUrl("api.localhost");
  // The server's port is known only at run time, so the case table holds a placeholder that is
  // filled in here.
  std::string redirect = c.redirect == "{base}" ? apiHost : c.redirect;
  // The handler runs on a server thread and keeps its own copy of the pointer, so the counter is
  // both atomic and shared.
  auto count = std::make_shared<std::atomic<int>>(0);
  server->Post("/api/account/login", [=](const httplib::Request&, httplib::Response& res) {
    // In a one-time case the first request reads 0 and is redirected; the second reads 1 and gets
    // the final answer. In the endless case the counter is not touched at all.
    const bool redirecting = c.loop || (*count)++ == 0;
    res.set_content(LoginAnswer("tok-R", "P-7", api::AccountLoginResponse::NORMAL, redirecting ? redirect : ""),
                    "application/x-protobuf");
  });
  engine::Task<void> login = nm->DoLogin(false);
  std::exception_ptr failure = FailureOf(std::move(login));
  auto seen = server->SeenAt("/api/account/login");
  // Following one redirect makes 2 requests. The endless case makes 6, the first plus five
  // followed redirects. An address with another scheme is refused after the first answer, so that
  // makes 1.
  EXPECT_EQ(seen.size(), c.requests);
  if (c.succeeds) {
    EXPECT_EQ(failure, nullptr);
    // Both names lead to the same test server, so only the Host header shows that the second
    // request really went to the new address.
    EXPECT_EQ(seen.at(0).host, "127.0.0.1:" + std::to_string(server->port()));
    EXPECT_EQ(seen.at(1).host, "api.localhost:" + std::to_string(server->port()));
    EXPECT_EQ(nm->CurrentUrl(), apiHost + "/api");
    EXPECT_EQ(nm->ServerUrl(), apiHost);
    // The static host is derived from the redirect target by swapping the name "api" for "static"
    // and keeping the port. It is announced once.
    EXPECT_EQ(staticHost->hosts, std::vector<std::string>{server->BaseUrl("static.localhost")});
    EXPECT_EQ(nm->GetInformationHost(), server->BaseUrl("static.localhost"));
    EXPECT_TRUE(nm->IsLogin());
  } else {
    EXPECT_THROW(Rethrow(failure), NetTransportError);
    EXPECT_FALSE(nm->IsLogin());
    // The refused answers did carry "P-7", so an empty id shows that it was not taken over from a
    // login that failed.
    EXPECT_EQ(NetManager::PublicId(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, NetManagerRedirectTest,
                         ::testing::Values(RedirectCase{"once", "{base}", false, true, 2},
                                           RedirectCase{"endless", "{base}", true, false, 6},
                                           RedirectCase{"local_file", "file:///etc/passwd", false, false, 1},
                                           RedirectCase{"other_scheme", "ftp://api.localhost", false, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetManagerLoginTest, AFailingMasterDataTableLeavesTheDeviceLoggedOut) {
  // An id from an earlier login is stored first, so the empty id at the end means it was cleared
  // and not merely never set.
  foundation::CryptPlayerPrefs::SetString("publicId", "P-old");
  server->Answer("/api/account/login", LoginAnswer("tok-M", "P-100", api::AccountLoginResponse::ADMIN));
  server->Answer("/api/account/masterdata", AnswerBody<api::MasterDataResponse>(0, "", "", [](auto& r) {
                   // Two rows share one name. The login fails on this list, whereas the single row
                   // in the first login test was accepted.
                   r.add_master_data()->set_name("MstItem.json");
                   r.add_master_data()->set_name("MstItem.json");
                 }));
  engine::Task<void> login = nm->DoLogin(false);
  EXPECT_NE(FailureOf(std::move(login)), nullptr);
  EXPECT_FALSE(nm->IsLogin());
  EXPECT_EQ(NetManager::PublicId(), "");
  EXPECT_TRUE(log.Contains("NetManager.DoLogin"));
  // A complete login also asks for the purchase archive; the failure stops the sequence before
  // that request.
  EXPECT_TRUE(server->SeenAt("/api/purchase/archive").empty());
  // The token the answer carried stays stored (it came in a head), but the session is not logged in.
  EXPECT_EQ(foundation::CryptPlayerPrefs::GetString("RequestToken"), "tok-M");
}

TEST_F(NetManagerLoginTest, PingAndDeviceChecks) {
  // Before any login, Ping answers false by itself and sends no request.
  engine::Task<bool> idle = nm->Ping();
  EXPECT_FALSE(Await(idle));
  EXPECT_TRUE(server->Seen().empty());

  server->Answer("/api/account/check", AnswerBody<api::AccountCheckResponse>(0, "", "", [](auto& r) {
                   r.set_provider("google");  // named, but the device is linked to no account
                 }));
  engine::Task<NetManager::ProviderData> unlinked = nm->CheckDeviceConnected();
  // A provider name alone is not enough: without a linked account the result equals a default
  // ProviderData.
  EXPECT_EQ(Await(unlinked), NetManager::ProviderData{});
  EXPECT_EQ(api::Parse<api::AccountCheckRequest>(server->SeenAt("/api/account/check").at(0).body).device_id(),
            foundation::Crypt::Encrypt(kDeviceId));

  struct Case {
    std::string value;
    NetManager::ProviderData expected;
  };
  // A numeric id 42 is returned as the text "42", and a missing id as no value. "apple" maps to
  // NONE but keeps its id. JSON that is not an object, such as an array, gives the default result
  // without raising an error.
  const Case cases[] = {
      {R"({"provider":"line","id":42})", {NetManager::SNSProvider::LINE, "42"}},
      {R"({"provider":"twitter"})", {NetManager::SNSProvider::TWITTER, std::nullopt}},
      {R"({"provider":"apple","id":"a1"})", {NetManager::SNSProvider::NONE, "a1"}},
      {"", {}},
      {"[1,2]", {}},
  };
  for (const Case& c : cases) {
    // Setting the same path again replaces the earlier answer, so each round reads its own value.
    server->Answer("/api/account/propsget", AnswerBody<api::AccountPropsGetResponse>(0, "", "", [&](auto& r) {
                     r.set_value(c.value);
                   }));
    engine::Task<NetManager::ProviderData> current = nm->GetCurrentProvider();
    EXPECT_EQ(Await(current), c.expected) << c.value;
  }
  EXPECT_EQ(api::Parse<api::AccountPropsGetRequest>(server->SeenAt("/api/account/propsget").at(0).body).prop_type(),
            api::PROPTYPE_PROVIDER);
}

TEST_F(NetManagerLoginTest, BrowserPageAddressesEscapeTheirValues) {
  const std::string login = nm->GetLoginUrl(NetManager::SNSProvider::APPLE);
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(login.rfind(server->BaseUrl() + "/auth/?deviceId=", 0), 0u);
  EXPECT_EQ(login.find("&target"), std::string::npos);
  // These are the characters base64 uses besides letters and digits, and they have a meaning of
  // their own in an address. "/auth/?deviceId=" is 16 characters long, so the search starts at the
  // value itself and skips the slashes before it.
  EXPECT_EQ(login.find_first_of("+/=", server->BaseUrl().size() + 16), std::string::npos);
  const std::string google = nm->GetLoginUrl(NetManager::SNSProvider::GOOGLE);
  // GOOGLE adds a target parameter, while the APPLE address above has none.
  EXPECT_TRUE(google.ends_with("&target=google"));
}

}  // namespace
}  // namespace test
