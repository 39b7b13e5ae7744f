// The wallet of paid coins against the real save data in a temporary folder, on a fixed UTC clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/core/DateTime.h"
#include "foundation/persistence/CryptPlayerPrefs.h"
#include "foundation/persistence/SaveData.h"
#include "net/NetCollaborators.h"
#include "net/purchase/WalletManager.h"

namespace {

using foundation::DateTime;
using net::WalletManager;

DateTime Utc(int y, int m, int d) { return DateTime::FromCivil(y, m, d, 0, 0, 0, foundation::DateTimeKind::Utc); }

// The product id is built from the batch id, so batch 12 is "coin12", which the stored-form test
// relies on.
api::Purchase Batch(int id, int count, DateTime expiry) {
  api::Purchase p;
  p.set_id(id);
  p.set_product_id("coin" + std::to_string(id));
  p.set_count(count);
  // Ticks are counted from the Unix epoch and divided down to whole seconds; 2 January 1970 would
  // give 86400.
  const std::int64_t sinceEpoch = expiry.ticks - DateTime::UnixEpochTicks;
  p.mutable_expiredate()->set_seconds(sinceEpoch / foundation::TimeSpan::TicksPerSecond);
  return p;
}

class WalletTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    m_dir = std::filesystem::temp_directory_path() / ("mt-wallet-" + std::to_string(::getpid()));
    // The clock has to be fixed before the wallet is set up and read: on 15 March 2030 batch 3 has
    // expired while 7 and 12 are still good.
    foundation::UtcClock::SetProvider([] { return Utc(2030, 3, 15); });
    m_engine = std::make_unique<engine::Engine>();
    m_engine->SetService(std::make_shared<engine::Prefs>(m_dir / "prefs"));
    // 100 coins expiring 1 May and 50 expiring 1 April; an expired batch of 30 with id 3.
    WalletManager::Setup({Batch(12, 100, Utc(2030, 5, 1)), Batch(7, 50, Utc(2030, 4, 1)), Batch(3, 30, Utc(2030, 1, 1))});
  }
  void TearDown() override {
    m_engine.reset();
    // The provider is global, so leaving it in place would carry the fixed date into later tests.
    foundation::UtcClock::SetProvider({});
    std::filesystem::remove_all(m_dir);
  }
  // Counts in list order, which is the order given to Setup and not that of expiry. Expired
  // batches are included, unlike in GetCount.
  std::vector<int> Counts() {
    std::vector<int> out;
    for (auto& i : WalletManager::Purchases().list) out.push_back(i.count);
    return out;
  }
  std::filesystem::path m_dir;
  std::unique_ptr<engine::Engine> m_engine;
};

TEST_F(WalletTest, ConsumeTakesEarliestExpiryFirstAndReturnsWhatIsLeft) {
  struct Case {
    int number;
    int left;
    std::vector<int> counts;  // 12, 7, 3 (expired, untouched)
    int countAfter;
  };
  // For 70, batch 7 expires first and gives its 50, then batch 12 gives 20 and keeps 80. For 200,
  // the 150 live coins run out and 50 is returned as not covered. The expired 30 are neither spent
  // nor counted.
  const std::vector<Case> cases = {
      {70, 0, {80, 0, 30}, 80},
      {50, 0, {100, 0, 30}, 100},
      {20, 0, {100, 30, 30}, 130},
      {200, 50, {0, 0, 30}, 0},
      {0, 0, {100, 50, 30}, 150},
  };
  for (const auto& c : cases) {
    WalletManager::Purchases().list.clear();  // a fresh wallet: Setup keeps unsent spends
    WalletManager::Setup({Batch(12, 100, Utc(2030, 5, 1)), Batch(7, 50, Utc(2030, 4, 1)), Batch(3, 30, Utc(2030, 1, 1))});
    EXPECT_EQ(WalletManager::Consume(c.number), c.left) << c.number;
    EXPECT_EQ(Counts(), c.counts) << c.number;
    EXPECT_EQ(WalletManager::GetCount(), c.countAfter) << c.number;
  }
}

TEST_F(WalletTest, UploadSendsChangedBatchesOnceAndThenNothing) {
  WalletManager::Consume(70);
  auto& wallet = WalletManager::Purchases();
  const foundation::SaveUploadData data = wallet.MakeUploadData();
  // Only batches 12 and 7 changed, so batch 3 is absent. The value sent is the count that remains,
  // as text, and an emptied batch is still sent as "0".
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(std::get<std::string>(data.at("ServerData.Purchase.12")), "80");
  EXPECT_EQ(std::get<std::string>(data.at("ServerData.Purchase.7")), "0");
  wallet.PostUpload(true);
  EXPECT_TRUE(wallet.MakeUploadData().empty());
}

TEST_F(WalletTest, FailedUploadKeepsTheMarks) {
  WalletManager::Consume(70);
  auto& wallet = WalletManager::Purchases();
  (void)wallet.MakeUploadData();
  // Dropping the marks here would lose the spend, as the server would not be told of it again.
  wallet.PostUpload(false);
  EXPECT_EQ(wallet.MakeUploadData().size(), 2u);
}

TEST_F(WalletTest, SpendDuringTheUploadStaysMarked) {
  WalletManager::Consume(70);  // 12 -> 80, 7 -> 0
  auto& wallet = WalletManager::Purchases();
  (void)wallet.MakeUploadData();
  // Batch 7 is already empty, so these 5 come from batch 12, whose count now differs from the 80
  // that was handed to the upload.
  WalletManager::Consume(5);  // while the upload runs: 12 -> 75
  wallet.PostUpload(true);
  const foundation::SaveUploadData next = wallet.MakeUploadData();
  // Batch 7 still holds the uploaded 0 and is cleared. Batch 12 must go again, or the server would
  // stay at 80.
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(std::get<std::string>(next.at("ServerData.Purchase.12")), "75");
}

TEST_F(WalletTest, ReplacedBatchesDuringTheUploadAreLeftAlone) {
  WalletManager::Consume(70);
  auto& wallet = WalletManager::Purchases();
  (void)wallet.MakeUploadData();
  // The answer still to come concerns batches 12 and 7, which are no longer in the list. It must
  // neither revive them nor clear the mark that batch 40 gets from the next spend.
  WalletManager::Setup({Batch(40, 10, Utc(2030, 6, 1))});
  WalletManager::Consume(10);
  wallet.PostUpload(true);
  EXPECT_EQ(wallet.MakeUploadData().size(), 1u);
}

TEST_F(WalletTest, OfflineUploadSendsNothingAndKeepsTheMarks) {
  class Offline : public net::IOfflineState {
   public:
    bool IsOfflineMode() const override { return true; }
  };
  // Registered under the interface type, which is how the wallet's code can find it.
  m_engine->SetService<net::IOfflineState>(std::make_shared<Offline>());
  WalletManager::Consume(70);
  auto& wallet = WalletManager::Purchases();
  auto t = wallet.UploadTask();
  // The task is complete without one engine step, so nothing was waited for.
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_EQ(wallet.MakeUploadData().size(), 2u);
}

TEST_F(WalletTest, StoredFormReadsBackInAFreshEngine) {
  WalletManager::Consume(70);
  m_engine->Step(0.1);  // the per-frame save writes the change
  const std::string stored = foundation::SaveData::Instance().LoadText("WalletList");
  EXPECT_NE(stored.find(R"("list":[{"id":12,"productId":"coin12","count":80,)"), std::string::npos) << stored;
  // The per-frame save only reaches the preferences in memory; this writes them out so the next
  // engine can load them.
  ASSERT_TRUE(foundation::CryptPlayerPrefs::Save());
  m_engine.reset();
  m_engine = std::make_unique<engine::Engine>();
  m_engine->SetService(std::make_shared<engine::Prefs>(m_dir / "prefs"))->Load();
  // No Setup runs in the second engine, so both the count and the marks for two unsent batches
  // come from the stored form.
  EXPECT_EQ(WalletManager::GetCount(), 80);
  EXPECT_EQ(WalletManager::Purchases().MakeUploadData().size(), 2u);
}

}  // namespace
