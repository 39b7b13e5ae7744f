/*
 * Forwards the menus' purchase and online requests to the NetUtil and NetManager singletons behind
 * one engine service. ShopNet finds that service or registers the default on first use. Both
 * purchase calls first fill the local store from the purchase master, then await the manager. The
 * coroutines that need the manager throw when there is none, while the link address comes back
 * empty instead.
 */
#include "ui/shop/ShopServices.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/services/Store.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "net/NetManager.h"
#include "net/NetUtil.h"

namespace ui {
namespace {

class GameShopNet : public IShopNet {
 public:
  engine::Task<bool> MustOnline() override { auto awaited = net::NetUtil::Instance().MustOnline();
    co_return co_await awaited;
  }
  engine::Task<bool> TurnOnline() override { auto awaited = net::NetUtil::Instance().TurnOnline();
    co_return co_await awaited;
  }
  engine::Task<void> NetErrorDialog(std::exception_ptr error, bool toOffline) override {
    auto awaited = net::NetUtil::Instance().NetErrorDialog(error, toOffline);
    co_await awaited;
  }
  engine::Task<std::vector<api::ProductItem>> GetProductList(api::PurchaseListRequest::Age age) override {
    auto awaited = Manager().GetProductList(age);
    co_return co_await awaited;
  }
  engine::Task<std::vector<std::string>> DoPurchase(std::string productId) override {
    StockLocalStore();
    auto awaited = Manager().DoPurchase(std::move(productId));
    co_return co_await awaited;
  }
  engine::Task<std::vector<std::string>> RestorePurchase() override {
    StockLocalStore();
    auto awaited = Manager().RestorePurchase();
    co_return co_await awaited;
  }
  engine::Task<net::NetManager::ProviderData> GetCurrentProvider() override {
    auto awaited = Manager().GetCurrentProvider();
    co_return co_await awaited;
  }
  std::string GetAddAuthUrl(net::NetManager::SNSProvider provider) override {
    net::NetManager* nm = net::NetManager::Instance();
    return nm ? nm->GetAddAuthUrl(provider) : std::string();
  }

 private:
  // The local store stand-in sells what the purchase master offers in its store.
  static void StockLocalStore() {
    // Runs before each purchase or restore, so it must bear repetition: a record whose id the
    // store already has, under either lookup, is skipped. Without the master package nothing is
    // added.
    auto* pkg = net::MstManager::Instance().GetMstPackage<net::MstPurchasePackage>();
    if (!pkg) return;
    engine::Store& store = engine::Store::Get();
    for (const auto& [key, record] : pkg->Dictionary())
      if (record->Store == "google" && !store.WithID(record->ProductID) && !store.HasProduct(record->ProductID))
        store.AddProduct(record->ProductID, record->Price, record->Title);
  }
  static net::NetManager& Manager() {
    net::NetManager* nm = net::NetManager::Instance();
    // The manager may be missing; callers get a reference and need no null check of their own.
    if (!nm) throw net::NetException(9999, "no network manager");
    return *nm;
  }
};

}  // namespace

IShopNet& ShopNet() {
  auto& e = engine::Engine::Current();
  // A service registered earlier, such as a replacement, wins; the default is created only when
  // the lookup finds none.
  if (auto* n = e.GetService<IShopNet>()) return *n;
  return *e.SetService<IShopNet>(std::make_shared<GameShopNet>());
}

}  // namespace ui
