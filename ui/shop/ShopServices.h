#pragma once
// What the menus (shops, advert player, settings) need of the server side, as one small interface found as an
// engine service: purchases, products, the online checks and the account link (the game's own goes
// through NetUtil and NetManager). Their reports go to foundation::IAnalytics and IAttribution.
#include <exception>
#include <string>
#include <vector>

#include "api/Messages.h"
#include "engine/Task.h"
#include "net/NetManager.h"

namespace ui {

class IShopNet {
 public:
  virtual ~IShopNet() = default;
  virtual engine::Task<bool> MustOnline() = 0;
  virtual engine::Task<bool> TurnOnline() = 0;
  virtual engine::Task<void> NetErrorDialog(std::exception_ptr error, bool toOffline) = 0;
  // The server's products for this player, in its order (the wallet refreshed on the way).
  virtual engine::Task<std::vector<api::ProductItem>> GetProductList(api::PurchaseListRequest::Age age) = 0;
  // The store product ids delivered: earlier undelivered ones first, then the bought one.
  virtual engine::Task<std::vector<std::string>> DoPurchase(std::string productId) = 0;
  virtual engine::Task<std::vector<std::string>> RestorePurchase() = 0;
  // The social-login provider linked to the account, and the server's page that links one.
  virtual engine::Task<net::NetManager::ProviderData> GetCurrentProvider() = 0;
  virtual std::string GetAddAuthUrl(net::NetManager::SNSProvider provider) = 0;
};

// The registered one, or the game's own over NetUtil and NetManager.
IShopNet& ShopNet();

}  // namespace ui
