#pragma once
// Connects the game to the store for consumable products (coins and packs). It registers the shop's
// products with the store, starts a purchase, hands every delivered product's receipt to the game server
// (which credits it) and confirms the purchase to the store only once the server accepted it. Purchases
// the store delivers while nothing waits (interrupted or earlier ones) are kept in stock and their
// receipts are sent with the next set-up or restore. One operation runs at a time; the network manager
// drives it through IPurchaseManager.
//
// A refused or unsent receipt leaves the purchase open in the store, which delivers it again later.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "engine/services/Store.h"
#include "net/NetCollaborators.h"
#include "net/masterdata/MstRecords.h"

namespace net {

class PurchaseManager : public IPurchaseManager, public engine::IStoreListener {
 public:
  // Sends one receipt to the game server: true when credited; a failure of the exchange throws.
  using ReceiptSender = std::function<engine::Task<bool>(std::string receipt, std::string productId, double price)>;

  std::string k_store = "google";
  int k_StoreTimeoutSec = 10;

  // Without a store, the current engine's stand-in; without a sender, the network manager's.
  explicit PurchaseManager(engine::Store* store = nullptr, ReceiptSender sender = {});
  ~PurchaseManager() override;

  void Init() override;
  // The shop entries of this manager's store, in table order (validity plays no part).
  std::vector<std::shared_ptr<MstPurchase>> GetPurchaseEntries() const;

  // Initialises the store once, then sends the stocked receipts; the products the server accepted.
  engine::Task<std::vector<std::string>> SetupItems() override;
  // Buys one product; the products whose receipts the server accepted during the purchase.
  engine::Task<std::vector<std::string>> Purchase(std::string productID) override;
  engine::Task<std::vector<std::string>> RestorePurchase();
  // Sends one receipt and confirms the purchase; none when the server did not accept it.
  engine::Task<std::optional<engine::StoreProduct>> SendReceipt(engine::StoreProduct p);

  // Store callbacks.
  void OnInitializeFailed(engine::InitializationFailureReason error) override;
  engine::PurchaseProcessingResult ProcessPurchase(const engine::StoreProduct& e) override;
  void OnPurchaseFailed(const engine::StoreProduct& i, engine::PurchaseFailureReason p) override;
  void OnInitialized() override;
  void OnDeferred(const engine::StoreProduct& i) override;

  bool IsInitialized() const { return m_initialized; }
  std::size_t StockCount() const { return m_stockProduct.size(); }

 private:
  // The one-shot wait of the running operation.
  struct Wait {
    bool done = false;
    std::exception_ptr error;
  };
  void Complete();
  void Fail(std::exception_ptr error);
  void ReleaseSubject();
  engine::Task<void> AwaitSubject(std::shared_ptr<Wait> wait, double timeoutSeconds);
  engine::Task<std::vector<std::string>> CollectTasks();
  engine::Store& StoreRef() const;

  engine::Store* m_store = nullptr;
  ReceiptSender m_sender;
  bool m_initialized = false;
  std::vector<engine::Task<std::optional<engine::StoreProduct>>> m_tasks;
  std::shared_ptr<Wait> m_subject;
  std::vector<engine::StoreProduct> m_stockProduct;
  bool m_wantDeferred = false;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The NetException of a store failure: 6006 pending or duplicate, 6005 cancelled, 9999 otherwise; the
// message is the reason's name, then a blank and the title when there is one.
int PurchaseFailureCode(engine::PurchaseFailureReason reason);

}  // namespace net
