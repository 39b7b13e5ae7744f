// The purchase manager over the store stand-in, with the receipt sending faked: what each store answer
// and each server answer make of a purchase, a set-up and a restore. The engine is stepped by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/services/Store.h"
#include "net/NetException.h"
#include "net/masterdata/MstManager.h"
#include "net/purchase/PurchaseManager.h"

namespace {

using engine::PurchaseFailureReason;
using engine::StoreOutcome;

// Each entry's ProductID is what the tests pass to Purchase, and its Title ends the failure
// messages, as in "UserCancelled 100 coins". The third entry belongs to another store, so the
// set-up has something to leave out.
constexpr const char* kTable =
    "{\n"
    R"("c100":{"PurchaseID":"c100","ProductID":"coin100","Store":"google","Title":"100 coins"},)"
    "\n"
    R"("c550":{"PurchaseID":"c550","ProductID":"coin550","Store":"google","Title":"550 coins"},)"
    "\n"
    R"("other":{"PurchaseID":"other","ProductID":"coinElsewhere","Store":"apple","Title":"elsewhere"})"
    "\n}\n";

class PurchaseManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    m_dir = std::filesystem::temp_directory_path() / ("mt-purchase-" + std::to_string(::getpid()));
    m_engine = std::make_unique<engine::Engine>();
    // The package type must be set before it can be fetched and filled from the table, and the
    // engine must exist before it is given the preferences.
    m_engine->SetService(std::make_shared<engine::Prefs>(m_dir / "prefs"));
    net::MstManager::SetMstPackage<net::MstPurchasePackage>();
    net::MstManager::Instance().GetMstPackage<net::MstPurchasePackage>()->Deserialize(kTable);
    store.AddProduct("coin100", 120, "100 coins");
    store.AddProduct("coin550", 600, "550 coins");
    // The store itself offers this product. If it is absent after a set-up, the table's Store
    // field is what kept it out.
    store.AddProduct("coinElsewhere", 100, "elsewhere");
    // The manager gets the address of the fixture's store and a sender that captures the fixture,
    // so both must outlive it. The price argument is dropped because no test looks at it.
    pm = std::make_unique<net::PurchaseManager>(&store, [this](std::string receipt, std::string id, double) {
      return Send(std::move(receipt), std::move(id));
    });
  }
  void TearDown() override {
    // The manager goes first, while the engine still exists. The folder goes last, after the
    // engine that held the preferences kept in it.
    pm.reset();
    m_engine.reset();
    std::filesystem::remove_all(m_dir);
  }

  // The server's part: answers after a frame, accepting unless the product is listed as refused.
  engine::Task<bool> Send(std::string receipt, std::string id) {
    // The id is noted before the first wait, so this list counts attempts, including those later
    // refused or cut off by an exception.
    sent.push_back(id);
    // This has to be an EXPECT: a gtest ASSERT contains a plain return, which a coroutine may not
    // have.
    EXPECT_NE(receipt.find("\"signature\""), std::string::npos);
    // Waiting a frame means the manager can't get its answer in the same call, so its own waiting
    // is exercised too.
    co_await engine::NextFrame();
    // A refusal is an ordinary false result, while an unreachable server is an exception. The
    // manager words the two failures differently.
    if (refuse.count(id)) co_return false;
    if (unreachable.count(id)) throw std::runtime_error("connection refused");
    co_return true;
  }

  // Steps the engine until the task ends or the frames run out. At 0.1 s a step the default covers
  // 10 s of engine time, and a task that is already complete takes no step.
  template <class T>
  bool Run(engine::Task<T>& task, int frames = 100) {
    for (int i = 0; i < frames && !task.IsCompleted(); ++i) m_engine->Step(1.0 / 10.0);
    return task.IsCompleted();
  }
  // GetResult rethrows whatever ended the task. The text for a success matches no expected
  // message, so an unexpected success shows up as a readable mismatch.
  template <class T>
  std::string FailureText(engine::Task<T>& task) {
    try {
      task.GetResult();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(succeeded)";
  }
  // Returns the product ids that the set-up restored, so a test can use it both as preparation and
  // as the thing it checks.
  std::vector<std::string> SetupOk() {
    auto t = pm->SetupItems();
    EXPECT_TRUE(Run(t));
    return t.GetResult();
  }

  std::filesystem::path m_dir;
  std::unique_ptr<engine::Engine> m_engine;
  // Declared before the manager, so it is destroyed after it even without TearDown.
  engine::Store store;
  std::unique_ptr<net::PurchaseManager> pm;
  std::vector<std::string> sent;
  // Product ids that Send looks up after its wait, so a test may add to them at any point before
  // the answer is due.
  std::set<std::string> refuse, unreachable;
};

TEST_F(PurchaseManagerTest, OnlyEntriesOfItsStoreAreRegistered) {
  SetupOk();
  EXPECT_NE(store.WithID("coin100"), nullptr);
  EXPECT_NE(store.WithID("coin550"), nullptr);
  EXPECT_EQ(store.WithID("coinElsewhere"), nullptr);
}

TEST_F(PurchaseManagerTest, CompletedPurchaseIsCreditedThenConfirmed) {
  SetupOk();
  auto t = pm->Purchase("coin100");
  ASSERT_TRUE(Run(t));
  EXPECT_EQ(t.GetResult(), std::vector<std::string>{"coin100"});
  EXPECT_EQ(sent, std::vector<std::string>{"coin100"});
  // A purchase leaves the store's open list only by being confirmed, so an empty list proves the
  // last step was reached.
  EXPECT_TRUE(store.OpenPurchases().empty());
}

// Each failing store answer: the code and the message the purchase fails with; nothing is sent.
TEST_F(PurchaseManagerTest, StoreFailuresMapToCodes) {
  struct Case {
    StoreOutcome outcome;
    int code;
    std::string message;
  };
  // Two reasons share 6006, and a declined payment gets the general 9999. A deferred purchase is
  // no store failure, yet the wait still ends with an exception, under 6007 and with its own
  // wording.
  const std::vector<Case> cases = {
      {StoreOutcome::Fail(PurchaseFailureReason::UserCancelled), 6005, "UserCancelled 100 coins"},
      {StoreOutcome::Fail(PurchaseFailureReason::DuplicateTransaction), 6006, "DuplicateTransaction 100 coins"},
      {StoreOutcome::Fail(PurchaseFailureReason::ExistingPurchasePending), 6006, "ExistingPurchasePending 100 coins"},
      {StoreOutcome::Fail(PurchaseFailureReason::PaymentDeclined), 9999, "PaymentDeclined 100 coins"},
      {StoreOutcome::Defer(), 6007, "Ask to Buy Start. 100 coins"},
  };
  SetupOk();
  for (const auto& c : cases) {
    // One queued outcome serves one purchase. All cases run on the same manager, so each also
    // shows that a failed purchase does not block the next.
    store.QueueOutcome(c.outcome);
    auto t = pm->Purchase("coin100");
    ASSERT_TRUE(Run(t)) << c.message;
    try {
      t.GetResult();
      ADD_FAILURE() << "succeeded: " << c.message;
    } catch (const net::NetException& e) {
      EXPECT_EQ(e.Code(), c.code) << c.message;
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_TRUE(sent.empty());
}

TEST_F(PurchaseManagerTest, RefusedOrUnsentReceiptFailsAndStaysOpen) {
  SetupOk();
  refuse.insert("coin100");
  auto refused = pm->Purchase("coin100");
  ASSERT_TRUE(Run(refused));
  EXPECT_EQ(FailureText(refused), "SendReceipt failed. 100 coins");
  // A refused receipt must leave the purchase unconfirmed; once confirmed, it could not be
  // delivered again and credited later.
  EXPECT_EQ(store.OpenPurchases(), std::vector<std::string>{"coin100"});

  unreachable.insert("coin550");
  auto unsent = pm->Purchase("coin550");
  ASSERT_TRUE(Run(unsent));
  // The sender's exception text is kept and the product's title is added to it.
  EXPECT_EQ(FailureText(unsent), "connection refused 550 coins");
  // The refused coin100 is still open alongside the unsent coin550.
  EXPECT_EQ(store.OpenPurchases().size(), 2u);
}

TEST_F(PurchaseManagerTest, UnknownProductFails) {
  SetupOk();
  // The store sells this product but the set-up did not register it, so the manager treats it as
  // unknown.
  auto t = pm->Purchase("coinElsewhere");
  ASSERT_TRUE(Run(t));
  EXPECT_EQ(FailureText(t), "unknown productID coinElsewhere");
}

TEST_F(PurchaseManagerTest, DeliveryWhileNothingWaitsIsStockedAndSentByNextSetup) {
  SetupOk();
  store.DeliverOutside("coin550");
  // These frames let the delivery reach the manager. With no purchase waiting it is only stocked,
  // and no receipt goes out.
  for (int i = 0; i < 3; ++i) m_engine->Step(0.1);
  EXPECT_EQ(pm->StockCount(), 1u);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(SetupOk(), std::vector<std::string>{"coin550"});  // already initialised: restore only
  EXPECT_EQ(store.InitializeCount(), 1);
  EXPECT_TRUE(store.OpenPurchases().empty());
}

TEST_F(PurchaseManagerTest, OpenPurchasesComeAgainAtTheNextInitialisation) {
  // An earlier run left a purchase open; the new run's set-up delivers and credits it.
  store.DeliverOutside("coin100");
  // The delivery and this step both come before the first set-up, so the purchase can only be
  // credited by the initialisation that follows.
  m_engine->Step(0.1);
  EXPECT_EQ(SetupOk(), std::vector<std::string>{"coin100"});
  EXPECT_TRUE(store.OpenPurchases().empty());
}

TEST_F(PurchaseManagerTest, RefusedStockIsLeftOutOfTheRestore) {
  SetupOk();
  store.DeliverOutside("coin100");
  store.DeliverOutside("coin550");
  m_engine->Step(0.1);
  // Refusing one of two stocked purchases must not fail the whole restore: the result lists only
  // coin550, and coin100 stays open.
  refuse.insert("coin100");
  auto t = pm->RestorePurchase();
  ASSERT_TRUE(Run(t));
  EXPECT_EQ(t.GetResult(), std::vector<std::string>{"coin550"});
  EXPECT_EQ(store.OpenPurchases(), std::vector<std::string>{"coin100"});
}

TEST_F(PurchaseManagerTest, SilentStoreTimesOutAndTheNextSetupTriesAgain) {
  store.SetInitBehaviour(engine::Store::InitBehaviour::NeverAnswer);
  auto t = pm->SetupItems();
  // These 95 steps reach 9.5 s and the 10 below reach 10.5 s, so the time-out has to fall between
  // the two.
  for (int i = 0; i < 95 && !t.IsCompleted(); ++i) m_engine->Step(0.1);
  EXPECT_FALSE(t.IsCompleted()) << "gave up before 10 s";
  ASSERT_TRUE(Run(t, 10));
  EXPECT_NE(FailureText(t).find("did not answer"), std::string::npos);
  EXPECT_FALSE(pm->IsInitialized());

  store.SetInitBehaviour(engine::Store::InitBehaviour::Succeed);
  SetupOk();
  EXPECT_TRUE(pm->IsInitialized());
  // The attempt that timed out counts as well, so the second set-up really did initialise again.
  EXPECT_EQ(store.InitializeCount(), 2);
}

TEST_F(PurchaseManagerTest, FailedInitialisationNamesTheReason) {
  store.SetInitBehaviour(engine::Store::InitBehaviour::Fail, engine::InitializationFailureReason::AppNotKnown);
  auto t = pm->SetupItems();
  ASSERT_TRUE(Run(t));
  // No product is involved here, so the message is the bare reason without a title.
  EXPECT_EQ(FailureText(t), "AppNotKnown");
}

TEST_F(PurchaseManagerTest, EarlierOpenPurchaseDeliveredDuringAWaitJoinsTheResult) {
  SetupOk();
  // The store stays silent about coin100, so within these frames only another delivery can end the
  // wait.
  store.QueueOutcome(StoreOutcome{StoreOutcome::Kind::NoAnswer});
  auto t = pm->Purchase("coin100");
  m_engine->Step(0.1);
  store.DeliverOutside("coin550");  // an older purchase arrives while the purchase waits
  ASSERT_TRUE(Run(t));
  // The result names what was delivered, not what was asked for.
  EXPECT_EQ(t.GetResult(), std::vector<std::string>{"coin550"});
  store.DeliverOutside("coin550");  // after the wait: stock
  m_engine->Step(0.1);
  // A count of one shows that the first coin550 went to the waiting purchase and only the second
  // became stock.
  EXPECT_EQ(pm->StockCount(), 1u);
}

}  // namespace
