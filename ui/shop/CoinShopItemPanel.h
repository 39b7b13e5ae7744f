#pragma once
// One product of the coin shop: price, coins (with the bonus coins called out), picture, title, sticker,
// sale mark, the remaining count of a limited product and, for an item set, one row per item of the set.
// Both panel templates (set and regular) carry this component and may leave the optional parts out. Its
// buy button is one of the choices the shop awaits.
#include <memory>
#include <string>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace net {
struct MstPurchase;
struct MstReward;
}  // namespace net

namespace ui {

template <class T>
class AddressableResource;

class CoinShopItemCoinColumn : public engine::Component {
 public:
  engine::Handle<engine::Text> m_coinText;
  engine::Handle<engine::Text> m_freeCoinText;  // optional: the bonus line

  void Setup(int coinCount, int freeCoinCount);
};

class CoinShopItemPanel : public engine::Component {
 public:
  static constexpr const char* kImageAddressHead = "CoinShop/";

  engine::Handle<CoinShopItemCoinColumn> m_coinColumn;
  engine::Handle<CoinShopItemCoinColumn> m_bonusCoinColumn;
  engine::Handle<engine::Text> m_priceText;
  engine::Handle<engine::Button> m_submitButton;
  engine::Handle<engine::Animator> m_animator;
  engine::Handle<engine::Image> m_coinImage;   // optional
  engine::Handle<engine::Text> m_titleText;    // optional
  engine::Handle<engine::Transform> m_setItemContent;
  engine::Handle<engine::GameObject> m_setItemTemplate;  // carries a RewardItem (the presents' reward row)
  // The object template a set row is copied from (the engine makes objects from named templates).
  std::string m_setItemTemplateName;
  engine::Handle<engine::Text> m_offText;      // optional
  engine::Handle<engine::Image> m_stickerImage;  // optional
  std::shared_ptr<engine::Sprite> m_no1Sprite;
  std::shared_ptr<engine::Sprite> m_recommendSprite;
  engine::Handle<engine::GameObject> m_limitSet;
  engine::Handle<engine::Text> m_limitCountText;

  CoinShopItemPanel();
  ~CoinShopItemPanel() override;

  void Setup(const net::MstPurchase& entry);
  void SetupSetItems(const std::vector<std::shared_ptr<net::MstReward>>& rewards);
  // The panel's purchase id once the buy button is clicked.
  engine::Task<std::string> OnSubmitTask(engine::CancellationToken token);
  const std::string& PurchaseID() const { return m_purchaseID; }

  // Texts as the panel writes them.
  static std::string PriceText(int price);
  static std::string SaleOffText(float saleOff);

 private:
  std::string m_purchaseID;
  std::unique_ptr<AddressableResource<engine::Sprite>> m_image;
};

}  // namespace ui
