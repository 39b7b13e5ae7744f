#pragma once
// What the menus (shops, advert player, settings) need of the parts around them, each as one small interface found
// as an engine service: the server side of purchases (the game's own goes through NetUtil and NetManager),
// the attribution reports of a purchase and the analytics of a shown advert. A missing report service
// reports nothing; a missing server side is the game's own.
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "api/Messages.h"
#include "engine/Task.h"
#include "foundation/core/JsonNode.h"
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

// The attribution calls of the shop (revenue in the shop's currency; none means the attribution side's
// own, "JPY").
class IShopAttribution {
 public:
  virtual ~IShopAttribution() = default;
  virtual void EventPurchasePage() = 0;
  virtual void EventPurchase(double revenue, const std::optional<std::string>& currency) = 0;
  virtual void EventPack(double revenue, const std::optional<std::string>& currency) = 0;
  virtual void EventPackLimit(double revenue, const std::optional<std::string>& currency) = 0;
};
IShopAttribution* ShopAttribution();

// The analytics of one shown advert.
class IAdvertAnalytics {
 public:
  virtual ~IAdvertAnalytics() = default;
  using Data = std::map<std::string, foundation::JsonValue>;
  virtual void AdStart(bool rewarded, const std::optional<std::string>& network,
                       const std::optional<std::string>& placement, const Data& data) = 0;
  virtual void AdSkip(bool rewarded, const std::optional<std::string>& network,
                      const std::optional<std::string>& placement, const Data& data) = 0;
  virtual void AdComplete(bool rewarded, const std::optional<std::string>& network,
                          const std::optional<std::string>& placement, const Data& data) = 0;
};
IAdvertAnalytics* AdvertAnalytics();

}  // namespace ui
