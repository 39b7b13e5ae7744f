#pragma once
// A local stand-in for the store's in-app purchasing service, for consumable products. It behaves the
// way a real store does toward its listener: initialisation answers on a later frame (or never, so a
// caller's time limit can be exercised), a purchase is answered on a later frame with a delivery, a
// failure or a deferral, and a delivered purchase stays open until the game confirms it; open purchases
// are delivered again at the next initialisation. What the next purchase answers is set by the caller
// (tests, the developer tools); by default it completes.
//
// Receipts are signed with the "receiptKey" setting of the local server (HMAC-SHA256 over the product id,
// a line feed, the transaction id, a line feed and the buyer's account id, lower-case hex), so the
// server can check them and credit only the buyer; the key is a setting with the server's default,
// never logged. The account id is what the game passes with the purchase, as a real store takes it.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct StoreProduct {
  std::string id;
  bool availableToPurchase = true;
  double localizedPrice = 0;
  std::string localizedTitle;
  // Set while a purchase of it is delivered and open: the signed receipt text and its transaction.
  std::string receipt;
  std::string transactionId;
};

enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown,
};
std::string_view ToString(PurchaseFailureReason reason);

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
std::string_view ToString(InitializationFailureReason reason);

enum class PurchaseProcessingResult { Complete, Pending };

// The store's calls into the game, always from the main loop.
class IStoreListener {
 public:
  virtual ~IStoreListener() = default;
  virtual void OnInitializeFailed(InitializationFailureReason error) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const StoreProduct& product) = 0;
  virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
  virtual void OnInitialized() = 0;
  // A purchase that waits for someone's approval.
  virtual void OnDeferred(const StoreProduct& product) = 0;
};

// What the next purchase answers.
struct StoreOutcome {
  enum class Kind { Complete, Fail, Defer, NoAnswer };
  Kind kind = Kind::Complete;
  PurchaseFailureReason reason = PurchaseFailureReason::Unknown;

  static StoreOutcome Complete() { return {}; }
  static StoreOutcome Fail(PurchaseFailureReason r) { return {Kind::Fail, r}; }
  static StoreOutcome Defer() { return {Kind::Defer, PurchaseFailureReason::Unknown}; }
};

class Store {
 public:
  enum class InitBehaviour { Succeed, Fail, NeverAnswer };
  static constexpr const char* kDefaultReceiptKey = "matchtale-local-store-receipt-key";

  // The store of the current engine, made on first use with the default key and no products.
  static Store& Get();
  explicit Store(std::string receiptKey = kDefaultReceiptKey);
  ~Store();

  // ---- set-up (the store's own product list and behaviour) ----
  void AddProduct(std::string id, double price, std::string title, bool available = true);
  void SetInitBehaviour(InitBehaviour behaviour,
                        InitializationFailureReason reason = InitializationFailureReason::PurchasingUnavailable);
  // Queued answers for the next purchases, in order; an empty queue completes.
  void QueueOutcome(StoreOutcome outcome) { outcomes_.push_back(outcome); }

  // ---- the service ----
  // Registers the listener for the products named; answers on a later frame, then delivers every open
  // purchase again. Products not in the store's list are left out.
  void Initialize(IStoreListener* listener, std::vector<std::string> productIds);
  bool IsInitialized() const { return initialized_; }
  // The registered product, or null (not registered, or before initialisation).
  const StoreProduct* WithID(const std::string& productId) const;
  // `accountId` names the buyer in the receipt (the game's public id of the player).
  void InitiatePurchase(const std::string& productId, const std::string& accountId = {});
  // Closes the open purchase of the product; false when none is open.
  bool ConfirmPendingPurchase(const std::string& productId);
  // A purchase made outside the game (another device, an interrupted run): delivered now when a
  // listener is registered and initialised, otherwise at the next initialisation.
  void DeliverOutside(const std::string& productId, const std::string& accountId = {});
  // Approves a deferred purchase: it is delivered like a completed one.
  void ApproveDeferred(const std::string& productId);

  // Inspection.
  bool HasProduct(const std::string& productId) const { return catalogue_.count(productId) > 0; }
  std::vector<std::string> OpenPurchases() const;
  int InitializeCount() const { return initializeCount_; }

  // The signed receipt text of a transaction.
  std::string MakeReceipt(const std::string& productId, const std::string& transactionId,
                          const std::string& accountId) const;

 private:
  struct Open {
    std::string productId;
    std::string transactionId;
    std::string accountId;
  };
  void Deliver(const Open& open);
  void Later(std::function<void()> action);
  std::string NextTransactionId();

  std::string receiptKey_;
  std::map<std::string, StoreProduct> catalogue_;  // everything the store sells
  std::map<std::string, StoreProduct> registered_;
  std::deque<StoreOutcome> outcomes_;
  std::vector<Open> open_;
  std::vector<std::pair<std::string, std::string>> deferred_;  // product and buyer
  IStoreListener* listener_ = nullptr;
  InitBehaviour initBehaviour_ = InitBehaviour::Succeed;
  InitializationFailureReason initFailure_ = InitializationFailureReason::PurchasingUnavailable;
  bool initialized_ = false;
  int initializeCount_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
