/*
 * Simulates in-app purchasing: a catalogue of products, a registered subset of it, and purchases
 * that stay open until confirmed. Initialize copies the requested products from the catalogue and
 * delivers what is still open. InitiatePurchase, DeliverOutside and ApproveDeferred lead to
 * Deliver, which signs a receipt and hands the product to the listener. Answers go through Later
 * and so come on the next frame, where they are dropped if the store has been destroyed.
 */
#include "engine/services/Store.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Task.h"

namespace engine {
namespace {

// Holds its own reference to the flag, which outlives the store; the action captures a bare this
// and must not run once the flag is false.
Task<void> RunNextFrame(std::shared_ptr<bool> alive, std::function<void()> action) {
  co_await NextFrame();
  if (*alive) action();
}

}  // namespace

std::string_view ToString(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: return "Unknown";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "Unknown";
}

std::string_view ToString(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
  }
  return "PurchasingUnavailable";
}

Store& Store::Get() {
  Engine& e = Engine::Current();
  if (Store* s = e.GetService<Store>()) return *s;
  return *e.SetService(std::make_shared<Store>());
}

Store::Store(std::string receiptKey) : receiptKey_(std::move(receiptKey)) {}

Store::~Store() { *alive_ = false; }

void Store::AddProduct(std::string id, double price, std::string title, bool available) {
  StoreProduct p;
  // Copied here because id itself is moved into the map key below.
  p.id = id;
  p.localizedPrice = price;
  p.localizedTitle = std::move(title);
  p.availableToPurchase = available;
  // An existing id is replaced. Products already registered are copies, so they show the change
  // only after the next Initialize.
  catalogue_[std::move(id)] = std::move(p);
}

void Store::SetInitBehaviour(InitBehaviour behaviour, InitializationFailureReason reason) {
  initBehaviour_ = behaviour;
  initFailure_ = reason;
}

void Store::Later(std::function<void()> action) { RunNextFrame(alive_, std::move(action)).Forget(); }

void Store::Initialize(IStoreListener* listener, std::vector<std::string> productIds) {
  ++initializeCount_;
  listener_ = listener;
  // Initialising again closes the store until the answer comes: deliveries in between are held
  // back and their purchases stay open.
  initialized_ = false;
  if (initBehaviour_ == InitBehaviour::NeverAnswer) return;
  Later([this, listener, ids = std::move(productIds)] {
    // Another listener has taken over since the call, so this answer is dropped and the newer call
    // gives its own.
    if (listener_ != listener) return;
    if (initBehaviour_ == InitBehaviour::Fail) {
      listener->OnInitializeFailed(initFailure_);
      return;
    }
    registered_.clear();
    // Unknown ids are skipped without an error, so initialisation succeeds even when no product is
    // registered.
    for (const auto& id : ids)
      if (auto it = catalogue_.find(id); it != catalogue_.end()) registered_[id] = it->second;
    initialized_ = true;
    listener->OnInitialized();
    // Deliver can close a purchase and so erase from open_, which would break a loop over the
    // vector itself.
    const std::vector<Open> open = open_;
    for (const auto& o : open) Deliver(o);
  });
}

// The pointer leads into registered_ and dies when the next successful initialisation clears that
// map; look the product up again rather than keep it.
const StoreProduct* Store::WithID(const std::string& productId) const {
  auto it = registered_.find(productId);
  return it == registered_.end() ? nullptr : &it->second;
}

// The server credits a transaction id once, so ids must not repeat in another run or on another device:
// 128 random bits, as a real store's order ids are unique everywhere.
std::string Store::NextTransactionId() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("store: no random source for a transaction id");
  std::string id = "local-";
  // Two digits a byte, with a leading zero: 10 becomes "0a". The 16 bytes give 32 digits, 38
  // characters with the prefix.
  for (unsigned char b : bytes) id += fmt::format("{:02x}", b);
  return id;
}

void Store::InitiatePurchase(const std::string& productId, const std::string& accountId) {
  // The outcome is taken at the call, not on the next frame, so queued outcomes match the order of
  // purchases. It is used up even if the product turns out to be unavailable.
  const StoreOutcome outcome = outcomes_.empty() ? StoreOutcome::Complete() : outcomes_.front();
  if (!outcomes_.empty()) outcomes_.pop_front();
  IStoreListener* listener = listener_;
  Later([this, listener, productId, accountId, outcome] {
    // A purchase is answered only to the listener that was registered when it was made.
    if (!listener || listener_ != listener) return;
    auto it = registered_.find(productId);
    StoreProduct product;
    if (it != registered_.end()) product = it->second;
    else product.id = productId;
    // Comes before the outcome: an unregistered product reports ProductUnavailable even if another
    // failure was queued.
    if (it == registered_.end() || !product.availableToPurchase) {
      listener->OnPurchaseFailed(product, PurchaseFailureReason::ProductUnavailable);
      return;
    }
    const bool alreadyOpen =
        std::any_of(open_.begin(), open_.end(), [&](const Open& o) { return o.productId == productId; });
    switch (outcome.kind) {
      case StoreOutcome::Kind::NoAnswer: return;
      case StoreOutcome::Kind::Fail: listener->OnPurchaseFailed(product, outcome.reason); return;
      case StoreOutcome::Kind::Defer:
        // Nothing is open yet and no transaction id exists; ApproveDeferred creates both later.
        deferred_.emplace_back(productId, accountId);
        listener->OnDeferred(product);
        return;
      case StoreOutcome::Kind::Complete:
        if (alreadyOpen) {
          listener->OnPurchaseFailed(product, PurchaseFailureReason::ExistingPurchasePending);
          return;
        }
        // Must be in open_ before delivery, because a listener that answers Complete has it closed
        // there by product id.
        open_.push_back({productId, NextTransactionId(), accountId});
        Deliver(open_.back());
        return;
    }
  });
}

void Store::Deliver(const Open& open) {
  // Returning here loses nothing: the purchase stays in open_ for the next initialisation. The
  // same holds for a product that is not registered.
  if (!listener_ || !initialized_) return;
  auto it = registered_.find(open.productId);
  if (it == registered_.end()) return;
  StoreProduct product = it->second;
  product.transactionId = open.transactionId;
  product.receipt = MakeReceipt(open.productId, open.transactionId, open.accountId);
  // The registered entry is updated before the callback, so WithID shows the receipt while the
  // listener is processing it.
  it->second.receipt = product.receipt;
  it->second.transactionId = product.transactionId;
  // Pending leaves the purchase open, to be delivered again at each successful initialisation that
  // registers the product until the game confirms it.
  if (listener_->ProcessPurchase(product) == PurchaseProcessingResult::Complete) ConfirmPendingPurchase(open.productId);
}

bool Store::ConfirmPendingPurchase(const std::string& productId) {
  auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.productId == productId; });
  if (it == open_.end()) return false;
  open_.erase(it);
  // The product may be missing here if a later initialisation did not name it; the purchase is
  // closed all the same.
  if (auto r = registered_.find(productId); r != registered_.end()) {
    r->second.receipt.clear();
    r->second.transactionId.clear();
  }
  return true;
}

void Store::DeliverOutside(const std::string& productId, const std::string& accountId) {
  // Recorded at once rather than on the next frame, so it is kept even when Deliver finds no
  // initialised listener.
  open_.push_back({productId, NextTransactionId(), accountId});
  const Open o = open_.back();
  Later([this, o] { Deliver(o); });
}

void Store::ApproveDeferred(const std::string& productId) {
  auto it = std::find_if(deferred_.begin(), deferred_.end(), [&](const auto& d) { return d.first == productId; });
  if (it == deferred_.end()) return;
  // Copied out before the erase, which invalidates the iterator.
  const std::string accountId = it->second;
  deferred_.erase(it);
  DeliverOutside(productId, accountId);
}

std::vector<std::string> Store::OpenPurchases() const {
  std::vector<std::string> out;
  for (const auto& o : open_) out.push_back(o.productId);
  return out;
}

std::string Store::MakeReceipt(const std::string& productId, const std::string& transactionId,
                               const std::string& accountId) const {
  // The line feeds keep the fields apart: without them "ab" with "c" and "a" with "bc" would sign
  // the same bytes. The server has to build exactly this text.
  const std::string data = productId + "\n" + transactionId + "\n" + accountId;
  // Sized for OpenSSL's largest digest; SHA-256 fills 32 bytes, so the signature is 64 hex digits.
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), receiptKey_.data(), static_cast<int>(receiptKey_.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &length);
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02x}", mac[i]);
  nlohmann::json receipt = {
      {"productId", productId}, {"transactionId", transactionId}, {"accountId", accountId}, {"signature", hex}};
  return receipt.dump();
}

}  // namespace engine
