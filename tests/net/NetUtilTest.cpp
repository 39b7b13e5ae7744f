// The online checks over the network manager and the local test server, with the screens faked: which
// dialog each failure shows, with which text, and what becomes of the offline flag.
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "net/FailureReason.h"
#include "net/NetException.h"
#include "net/NetUtil.h"

namespace test {
namespace {

// Scripts the player's and the platform's side of the online checks: plain fields hold the answers
// NetUtil will get, and vectors collect the dialogs, triggers and addresses it asks for. The
// fixture registers this host as an engine service, and its login helper decides what the server
// says. A test sets both, awaits ConfirmOnline, MustOnline or TurnOnline, and reads the recorded
// dialogs and often IsOfflineMode. That flag outlasts a call and can change the next one, so some
// tests reset it by hand between calls. One test checks the wording of failures without any
// network.
class FakeHost : public net::IOnlineCheckHost {
 public:
  net::NetworkReachability InternetReachability() const override { return reachability; }
  engine::Task<int> ShowMessage(std::string key, std::vector<std::string> arguments) override {
    dialogs.push_back({key, arguments});
    co_return choice;
  }
  engine::Task<bool> AlreadyExtractScripts() override { co_return extracted; }
  bool IsUpdatable() const override { return updatable; }
  engine::Task<std::int64_t> GetDownloadSize() override { co_return size; }
  engine::Task<bool> ConfirmDownload(std::int64_t) override { co_return confirm; }
  void SendTrigger(std::string trigger) override { triggers.push_back(trigger); }
  void OpenURL(std::string url) override { opened.push_back(url); }
  std::string StorePageUrl() const override { return "https://store.invalid/app"; }

  net::NetworkReachability reachability = net::NetworkReachability::ReachableViaLocalAreaNetwork;
  std::vector<std::pair<std::string, std::vector<std::string>>> dialogs;
  std::vector<std::string> triggers, opened;
  int choice = 0;
  bool extracted = true, updatable = true, confirm = true;
  std::int64_t size = 0;
};

class NetUtilTest : public NetFixture {
 protected:
  void SetUp() override {
    // The base SetUp creates the engine that eng() dereferences, so it has to come first. The raw
    // host pointer stays usable because the engine holds the shared object as a service.
    NetFixture::SetUp();
    auto h = std::make_shared<FakeHost>();
    host = h.get();
    eng().SetService<net::IOnlineCheckHost>(h);
  }
  net::NetUtil& util() { return net::NetUtil::Instance(); }
  void LoginAnswers(int code, const std::string& token, const std::string& message = "") {
    server->Answer("/api/account/login",
                   AnswerBody<api::AccountLoginResponse>(code, token, message, [](api::AccountLoginResponse& r) {
                     r.set_public_id("P-1");
                     r.mutable_player_summary()->set_puzzle_level(1);
                   }));
  }
  FakeHost* host = nullptr;
};

TEST_F(NetUtilTest, FlightModeSwitchesToOfflineOnceWithItsDialog) {
  host->reachability = net::NetworkReachability::NotReachable;
  auto first = util().ConfirmOnline(false);
  EXPECT_FALSE(Await(first));
  ASSERT_EQ(host->dialogs.size(), 1u);
  EXPECT_EQ(host->dialogs[0].first, "net_OfflineMode_NotReachable");
  EXPECT_EQ(host->dialogs[0].second, std::vector<std::string>{"ネットワーク接続がありません。"});
  EXPECT_TRUE(util().IsOfflineMode);
  // The flag is already set, so this call answers false without a second dialog. MustOnline below
  // shows one even then, under a key of its own.
  auto second = util().ConfirmOnline(false);
  EXPECT_FALSE(Await(second));
  EXPECT_EQ(host->dialogs.size(), 1u);

  auto must = util().MustOnline();
  EXPECT_FALSE(Await(must));
  EXPECT_EQ(host->dialogs.back().first, "net_offLine01");
  EXPECT_TRUE(util().IsOfflineMode);
}

TEST_F(NetUtilTest, ServerCodesPickDialogAndText) {
  struct Case {
    int code;
    std::string message;
    std::string errorKey;
    std::string offlineKey;
    std::string text;
  };
  const std::vector<Case> cases = {
      {1201, "maintenance", "net_err_UnderMaintenance", "net_OfflineMode_UnderMaintenance", "maintenance"},
      {1202, "update", "net_err_DifferentVersion", "net_OfflineMode_DifferentVersion", "update"},
      // The server's own text goes to the log; the player reads the code.
      {500, "broken", "net_err_xxxx", "net_OfflineMode_NetworkError", "エラーコード500"},
  };
  for (const auto& c : cases) {
    LoginAnswers(c.code, "", c.message);
    host->dialogs.clear();
    auto must = util().MustOnline();
    EXPECT_FALSE(Await(must));
    // With the flag set, ConfirmOnline would return without its dialog, and the count below would
    // be one instead of two.
    util().IsOfflineMode = false;
    auto confirm = util().ConfirmOnline(false);
    EXPECT_FALSE(Await(confirm));
    ASSERT_EQ(host->dialogs.size(), 2u) << c.code;
    EXPECT_EQ(host->dialogs[0].first, c.errorKey);
    EXPECT_EQ(host->dialogs[1].first, c.offlineKey);
    EXPECT_EQ(host->dialogs[0].second, std::vector<std::string>{c.text});
    util().IsOfflineMode = false;
  }
}

TEST_F(NetUtilTest, ATransferFailureShowsAJapaneseReasonNotTheLibrarysText) {
  // Here 503 is the HTTP status and the body is empty, so the text is made from the status alone,
  // whereas the 500 in the table above is a code inside the answer's head.
  server->Answer("/api/account/login", "", 503);
  auto must = util().MustOnline();
  EXPECT_FALSE(Await(must));
  ASSERT_EQ(host->dialogs.size(), 1u);
  EXPECT_EQ(host->dialogs[0].first, "net_err_xxxx");
  EXPECT_EQ(host->dialogs[0].second, std::vector<std::string>{"サーバーエラー503"});
}

TEST(FailureReasonTest, EachKindOfFailureHasItsOwnWords) {
  using K = engine::HttpErrorKind;
  struct Case {
    std::exception_ptr failure;
    std::string reason;
  };
  // A transport error with status 200 and no kind is an answer that arrived but could not be read.
  // Exceptions of other types, even a thrown int, share one general text, and a null pointer gives
  // an empty string.
  const Case cases[] = {
      {std::make_exception_ptr(net::NetException(1008, "too many new accounts")), "エラーコード1008"},
      {std::make_exception_ptr(net::NetTransportError("Connection refused", 0, K::Network)), "サーバーに接続できません"},
      {std::make_exception_ptr(net::NetTransportError("Timeout was reached", 0, K::Timeout)), "応答がありません"},
      {std::make_exception_ptr(net::NetTransportError("SSL peer certificate", 0, K::Tls)), "安全な接続ができません"},
      {std::make_exception_ptr(net::NetTransportError("", 200)), "サーバーの応答を読めません"},
      {std::make_exception_ptr(net::OfflineException("offline")), "オフラインです"},
      {std::make_exception_ptr(std::runtime_error("zip: bad entry")), "データを読み込めません"},
      {std::make_exception_ptr(42), "データを読み込めません"},
      {nullptr, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(net::FailureReason(c.failure), c.reason);
}

TEST_F(NetUtilTest, DifferentVersionOpensTheStoreOnlyForButtonOne) {
  LoginAnswers(1202, "", "update");
  host->choice = 0;
  auto t0 = util().TurnOnline();
  Await(t0);
  EXPECT_TRUE(host->opened.empty());
  // The list of opened addresses is not cleared between the rounds, so a single entry at the end
  // belongs to this choice.
  host->choice = 1;
  auto t1 = util().TurnOnline();
  Await(t1);
  EXPECT_EQ(host->opened, std::vector<std::string>{"https://store.invalid/app"});
}

// Code 0 alone is not enough: without a token the player stays offline, and as there is no failure
// to explain, the dialog gets no arguments.
TEST_F(NetUtilTest, LoginWithoutTokenShowsThePlainOfflineMessage) {
  LoginAnswers(0, "");
  auto t = util().TurnOnline();
  EXPECT_FALSE(Await(t));
  ASSERT_EQ(host->dialogs.size(), 1u);
  EXPECT_EQ(host->dialogs[0].first, "net_offLine01");
  EXPECT_TRUE(host->dialogs[0].second.empty());
}

// Three rounds share one host and one login answer. The first offers a download of size 1234,
// which is declined. The second keeps those values, yet with no extracted data it shows another
// dialog and fires the trigger to the title.
TEST_F(NetUtilTest, DeclinedDownloadGoesOfflineAndNeverExtractedGoesToTheTitle) {
  LoginAnswers(0, "token-1");
  server->Answer("/api/account/ping", AnswerBody<api::DefaultResponse>());
  host->size = 1234;
  host->confirm = false;
  auto declined = util().ConfirmOnline(true);
  EXPECT_FALSE(Await(declined));
  ASSERT_EQ(host->dialogs.size(), 1u);
  EXPECT_EQ(host->dialogs[0].first, "net_OfflineMode_DownloadSkip");
  EXPECT_EQ(host->dialogs[0].second, std::vector<std::string>{"データが更新されていません。"});
  EXPECT_TRUE(util().IsOfflineMode);

  util().IsOfflineMode = false;
  host->extracted = false;
  auto fresh = util().ConfirmOnline(true);
  EXPECT_FALSE(Await(fresh));
  EXPECT_EQ(host->dialogs.back().first, "net_err_new_arrival");
  EXPECT_EQ(host->triggers, std::vector<std::string>{"ToTitle"});
  EXPECT_TRUE(util().IsOfflineMode);

  util().IsOfflineMode = false;
  host->extracted = true;
  host->updatable = false;
  // The size is still 1234 and confirm still false; the check passes because nothing is updatable,
  // so the player's refusal never comes into play.
  auto plain = util().ConfirmOnline(true);
  EXPECT_TRUE(Await(plain));
  EXPECT_FALSE(util().IsOfflineMode);
}

}  // namespace
}  // namespace test
