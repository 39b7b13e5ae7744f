/*
 * Runs store purchases as coroutines that wait on a shared one-shot Wait while the store's
 * callbacks finish it. SetupItems and Purchase put the Wait in m_subject, call the store and
 * suspend until Complete or Fail marks it done. A delivered purchase starts SendReceipt into
 * m_tasks while a Wait exists; otherwise it goes to m_stockProduct for RestorePurchase to send.
 * CollectTasks then gathers the accepted product ids. The operations share m_subject and m_tasks,
 * so they must not overlap.
 */
#include "net/purchase/PurchaseManager.h"

#include <stdexcept>

#include "engine/Log.h"
#include "engine/Time.h"
#include "net/NetException.h"
#include "net/NetManager.h"
#include "net/masterdata/MstManager.h"

namespace net {
namespace {

std::string WithTitle(std::string text, const engine::StoreProduct& p) {
  if (!p.localizedTitle.empty()) text += " " + p.localizedTitle;
  return text;
}

// The default sender. It looks the manager up at each send, so a PurchaseManager may be built
// before the network manager exists.
engine::Task<bool> SendThroughNetManager(std::string receipt, std::string productId, double price) {
  NetManager* nm = NetManager::Instance();
  if (!nm) throw OfflineException("the network manager is not running");
  engine::Task<bool> sent = nm->SendReceipt(std::move(receipt), std::move(productId), price);
  co_return co_await sent;
}

}  // namespace

int PurchaseFailureCode(engine::PurchaseFailureReason reason) {
  switch (reason) {
    case engine::PurchaseFailureReason::ExistingPurchasePending:
    case engine::PurchaseFailureReason::DuplicateTransaction: return 6006;
    case engine::PurchaseFailureReason::UserCancelled: return 6005;
    default: return 9999;
  }
}

// An empty sender is replaced here, so m_sender is called without a check. A null store is
// allowed: Init or StoreRef falls back to the current one.
PurchaseManager::PurchaseManager(engine::Store* store, ReceiptSender sender)
    : m_store(store), m_sender(sender ? std::move(sender) : ReceiptSender(&SendThroughNetManager)) {}

// A SendReceipt still awaiting its answer holds a copy of this flag and, once resumed, returns
// without touching the destroyed manager.
PurchaseManager::~PurchaseManager() { *m_alive = false; }

engine::Store& PurchaseManager::StoreRef() const { return m_store ? *m_store : engine::Store::Get(); }

void PurchaseManager::Init() {
  if (!m_store) m_store = &engine::Store::Get();
}

std::vector<std::shared_ptr<MstPurchase>> PurchaseManager::GetPurchaseEntries() const {
  std::vector<std::shared_ptr<MstPurchase>> out;
  auto* table = MstManager::Instance().GetMstPackageFromItem<MstPurchase>();
  if (!table) return out;
  for (const auto& [key, record] : table->Dictionary())
    if (record && record->Store == k_store) out.push_back(record);
  return out;
}

// The first outcome wins: once the Wait is done, neither Complete nor Fail changes it, and without
// a Wait both do nothing.
void PurchaseManager::Complete() {
  if (m_subject && !m_subject->done) m_subject->done = true;
}

void PurchaseManager::Fail(std::exception_ptr error) {
  if (m_subject && !m_subject->done) {
    m_subject->error = std::move(error);
    m_subject->done = true;
  }
}

void PurchaseManager::ReleaseSubject() {
  if (m_subject) m_subject->done = true;  // ends a wait that is still checking
  m_subject.reset();
}

// Holds its own reference to the Wait, which therefore survives a release of m_subject. With a
// start time of 30 and a timeout of 10 the wait gives up at 40; a timeout of 0 or less sets no
// limit.
engine::Task<void> PurchaseManager::AwaitSubject(std::shared_ptr<Wait> wait, double timeoutSeconds) {
  const double deadline = engine::Time::Get().unscaledTime + timeoutSeconds;
  auto ready = [wait, deadline, timeoutSeconds] {
    return wait->done || (timeoutSeconds > 0 && engine::Time::Get().unscaledTime >= deadline);
  };
  co_await engine::WaitUntil(ready);
  // An answer that arrives together with the deadline still counts, because done is what decides
  // here.
  if (!wait->done) throw std::runtime_error("the store did not answer within " + std::to_string(k_StoreTimeoutSec) + " s");
  if (wait->error) std::rethrow_exception(wait->error);
}

engine::Task<std::vector<std::string>> PurchaseManager::CollectTasks() {
  std::vector<std::string> result;
  // Receipts started while earlier ones are awaited join the same result, in start order.
  while (!m_tasks.empty()) {
    // The batch is moved out so that ProcessPurchase can append to m_tasks during the awaits
    // without disturbing the loop over it.
    auto batch = std::move(m_tasks);
    m_tasks.clear();
    for (auto& task : batch) {
      std::optional<engine::StoreProduct> p = co_await task;
      if (p) result.push_back(p->id);
    }
  }
  co_return result;
}

engine::Task<std::vector<std::string>> PurchaseManager::SetupItems() {
  Init();
  if (!m_initialized) {
    std::vector<std::string> ids;
    for (const auto& entry : GetPurchaseEntries()) ids.push_back(entry->ProductID);
    // The Wait must exist before the store is called: an answer given from inside Initialize would
    // otherwise find no subject and be lost.
    m_subject = std::make_shared<Wait>();
    std::shared_ptr<Wait> wait = m_subject;
    StoreRef().Initialize(this, std::move(ids));
    std::exception_ptr failure;
    try {
      engine::Task<void> waiting = AwaitSubject(wait, k_StoreTimeoutSec);
      co_await waiting;
    } catch (...) {
      failure = std::current_exception();
    }
    // Releases only the Wait made above, so a newer one placed in m_subject meanwhile stays.
    if (m_subject == wait) ReleaseSubject();
    if (failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const std::exception& e) {
        engine::Log::Error("PurchaseManager: the store could not be initialised: {}", e.what());
      }
      std::rethrow_exception(failure);
    }
  }
  // Also collects receipts that ProcessPurchase put into m_tasks while the initialisation was
  // waiting.
  engine::Task<std::vector<std::string>> restore = RestorePurchase();
  co_return co_await restore;
}

engine::Task<std::vector<std::string>> PurchaseManager::Purchase(std::string productID) {
  Init();
  // OnDeferred ends the wait only while this flag is set; otherwise it just logs.
  m_wantDeferred = true;
  std::vector<std::string> result;
  std::exception_ptr failure;
  try {
    const engine::StoreProduct* product = StoreRef().WithID(productID);
    if (!product || !product->availableToPurchase) throw std::runtime_error("unknown productID " + productID);
    m_subject = std::make_shared<Wait>();
    std::shared_ptr<Wait> wait = m_subject;
    // The receipt names the buyer, so the server credits no one else with it.
    StoreRef().InitiatePurchase(productID, NetManager::PublicId());
    engine::Task<void> waiting = AwaitSubject(wait, 0);
    co_await waiting;
    // The first accepted receipt already ends the wait, so others started meanwhile are gathered
    // here.
    engine::Task<std::vector<std::string>> collect = CollectTasks();
    result = co_await collect;
  } catch (...) {
    failure = std::current_exception();
  }
  m_wantDeferred = false;
  // After a failure, uncollected tasks are dropped so the next operation starts with an empty
  // list.
  m_tasks.clear();
  ReleaseSubject();
  if (failure) std::rethrow_exception(failure);
  co_return result;
}

// Sets no m_subject of its own, so a purchase delivered while it runs is stocked for the next
// restore. A refused receipt does not throw here: Fail finds no Wait, and the id is simply absent
// from the result.
engine::Task<std::vector<std::string>> PurchaseManager::RestorePurchase() {
  std::vector<engine::StoreProduct> stock = std::move(m_stockProduct);
  m_stockProduct.clear();
  for (auto& product : stock) m_tasks.push_back(SendReceipt(std::move(product)));
  std::vector<std::string> result;
  std::exception_ptr failure;
  try {
    engine::Task<std::vector<std::string>> collect = CollectTasks();
    result = co_await collect;
  } catch (...) {
    failure = std::current_exception();
  }
  m_tasks.clear();
  ReleaseSubject();
  if (failure) std::rethrow_exception(failure);
  co_return result;
}

engine::Task<std::optional<engine::StoreProduct>> PurchaseManager::SendReceipt(engine::StoreProduct p) {
  const std::shared_ptr<bool> alive = m_alive;
  bool ok = false;
  std::string sendFailure;
  try {
    engine::Task<bool> sent = m_sender(p.receipt, p.id, p.localizedPrice);
    ok = co_await sent;
  } catch (const NetException& e) {
    // The server answered with a code: the receipt was refused.
    engine::Log::Warn("PurchaseManager: the receipt of {} was refused ({}: {})", p.id, e.Code(), e.what());
    ok = false;
  } catch (const std::exception& e) {
    sendFailure = e.what();
    // An empty text must be replaced, because below an empty sendFailure stands for a refusal.
    if (sendFailure.empty()) sendFailure = "the receipt could not be sent";
  }
  if (!*alive) co_return std::nullopt;
  if (ok) {
    StoreRef().ConfirmPendingPurchase(p.id);
    Complete();
    co_return p;
  }
  // A refusal for a product titled "Coins" reads "SendReceipt failed. Coins".
  const std::string message = sendFailure.empty() ? WithTitle("SendReceipt failed.", p) : WithTitle(sendFailure, p);
  Fail(std::make_exception_ptr(std::runtime_error(message)));
  co_return std::nullopt;
}

void PurchaseManager::OnInitializeFailed(engine::InitializationFailureReason error) {
  const std::string name(engine::ToString(error));
  engine::Log::Error("PurchaseManager: store initialisation failed: {}", name);
  Fail(std::make_exception_ptr(std::runtime_error(name)));
}

engine::PurchaseProcessingResult PurchaseManager::ProcessPurchase(const engine::StoreProduct& e) {
  // Purchase relies on this send running before CollectTasks awaits it, because the send itself
  // ends the wait.
  if (m_subject) m_tasks.push_back(SendReceipt(e));
  else m_stockProduct.push_back(e);
  return engine::PurchaseProcessingResult::Pending;
}

void PurchaseManager::OnPurchaseFailed(const engine::StoreProduct& i, engine::PurchaseFailureReason p) {
  std::string text = WithTitle(std::string(engine::ToString(p)), i);
  if (!m_subject) {
    engine::Log::Error("PurchaseManager: purchase of {} failed while nothing waits: {}", i.id, text);
    return;
  }
  Fail(std::make_exception_ptr(NetException(PurchaseFailureCode(p), text)));
}

void PurchaseManager::OnInitialized() {
  // Set even when nothing waits any more, so after a late answer the next SetupItems skips
  // Initialize.
  m_initialized = true;
  Complete();
}

void PurchaseManager::OnDeferred(const engine::StoreProduct& i) {
  const std::string text = i.localizedTitle.empty() ? "Ask to Buy Start. " : "Ask to Buy Start. " + i.localizedTitle;
  if (!m_wantDeferred || !m_subject) {
    engine::Log::Error("PurchaseManager: deferred purchase of {} while nothing waits", i.id);
    return;
  }
  // Deferral ends the purchase as a failure; if the product is delivered later with nothing
  // waiting, ProcessPurchase stocks it.
  Fail(std::make_exception_ptr(NetException(6007, text)));
}

}  // namespace net
