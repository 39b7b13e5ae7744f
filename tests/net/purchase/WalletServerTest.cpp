// The real wallet against the real local game server: paid coins bought with a receipt, partly spent, and
// the spend kept through a refresh of the purchase list, a restart of the game and a fresh login, until
// the save-data upload hands it to the server once. The save data's clock is driven by hand.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "ServerProcess.h"
#include "TestReceipt.h"
#include "TestStepping.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/core/DateTime.h"
#include "foundation/persistence/SaveData.h"
#include "net/NetManager.h"
#include "net/NetSettings.h"
#include "net/purchase/WalletManager.h"

namespace test {
namespace {

using net::NetManager;
using net::WalletManager;

class WalletServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef MT_SERVER_BINARY
    GTEST_SKIP() << "this build has no game server";
#endif
    engine::Log::SetConsoleOutput(false);
    m_dir = std::filesystem::temp_directory_path() / ("mt-wallet-server-" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_dir);
    m_server = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--listen", "127.0.0.1", "--port", "0", "--data", (m_dir / "server").string(),
                                 "--threads", "2"},
        m_dir / "server" / "server.log");
    ASSERT_GT(m_server->port(), 0) << "the server did not start";
    m_now = foundation::UtcClock::Now();
    foundation::UtcClock::SetProvider([this] { return m_now; });
    StartGame();
  }
  void TearDown() override {
    StopGame();
    m_server.reset();
    foundation::UtcClock::SetProvider({});
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
  }

  // One run of the game over the same stored preferences: the real wallet, the network manager, the
  // save data loaded and its upload step running.
  void StartGame() {
    m_engine = std::make_unique<engine::Engine>();
    m_engine->SetService(std::make_shared<engine::Prefs>(m_dir / "prefs"))->Load();
    net::NetSettings s;
    s.apiServer = fmt::format("https://127.0.0.1:{}", m_server->port());
    s.staticServer = s.apiServer;
    s.caFile = m_server->caFile();
    s.deviceId = "device-wallet";
    m_engine->SetService(std::make_shared<net::NetSettings>(s));
    WalletManager::RegisterServices();
    nm = engine::GameObject::Create("NetManager")->AddComponent<net::NetManager>();
    foundation::SaveData::Instance().LoadSaveData();
  }
  void StopGame() {
    if (!m_engine) return;
    m_engine->DestroyAll();
    m_engine.reset();
  }
  template <class T>
  decltype(auto) Await(engine::Task<T>& task) {
    EXPECT_TRUE(StepUntilDone(*m_engine, task)) << "the task did not complete";
    return task.GetResult();
  }
  void Login() {
    engine::Task<void> login = nm->DoLogin(false);
    Await(login);
    ASSERT_TRUE(nm->IsLogin());
  }
  // The paid coins the server holds for this account, as its purchase archive lists them; the archive
  // is also the refresh that sets the wallet up again.
  int Refresh() {
    engine::Task<bool> archive = nm->GetPurchaseArchive();
    EXPECT_TRUE(Await(archive));
    return WalletManager::GetCount();
  }
  // Lets the save data's upload come due and run to its end.
  void RunUpload() {
    m_now = m_now + foundation::TimeSpan::FromSeconds(60);
    auto& data = foundation::SaveData::Instance();
    for (int i = 0; i < 5000 && (data.IsUploadRequested() || data.IsUploadRunning()); ++i) {
      m_engine->Step(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(data.IsUploadRequested() || data.IsUploadRunning()) << "the upload did not end";
  }

  NetManager* nm = nullptr;
  foundation::DateTime m_now;
  std::unique_ptr<engine::Engine> m_engine;

 private:
  std::filesystem::path m_dir;
  std::unique_ptr<ServerProcess> m_server;
};

TEST_F(WalletServerTest, ASpendNotYetUploadedStaysSpentUntilTheServerHasIt) {
  Login();
  engine::Task<std::vector<api::ProductItem>> products = nm->GetProductList(api::PurchaseListRequest::NOLIMIT);
  auto items = Await(products);
  ASSERT_FALSE(items.empty());
  const std::string productId = items[0].product_id();
  engine::Task<bool> buy = nm->SendReceipt(Receipt(productId, "txn-wallet-1", NetManager::PublicId()), productId, items[0].price());
  ASSERT_TRUE(Await(buy));
  const int bought = WalletManager::GetCount();
  ASSERT_GT(bought, 70);

  EXPECT_EQ(WalletManager::Consume(70), 0);
  m_engine->Step(1.0 / 60.0);  // the per-frame save stores the spend
  EXPECT_EQ(Refresh(), bought - 70) << "a refresh gave the spent coins back";

  StopGame();
  StartGame();
  EXPECT_EQ(WalletManager::GetCount(), bought - 70) << "a restart gave the spent coins back";
  Login();
  EXPECT_EQ(WalletManager::GetCount(), bought - 70) << "a login gave the spent coins back";
  EXPECT_EQ(Refresh(), bought - 70);

  RunUpload();
  EXPECT_TRUE(WalletManager::Purchases().MakeUploadData().empty()) << "the spend is still waiting";
  // The server now holds the spend: a fresh wallet on another run reads it from the server alone.
  StopGame();
  StartGame();
  WalletManager::Purchases().list.clear();
  Login();
  EXPECT_EQ(Refresh(), bought - 70);
  EXPECT_TRUE(WalletManager::Purchases().MakeUploadData().empty());
}

}  // namespace
}  // namespace test
