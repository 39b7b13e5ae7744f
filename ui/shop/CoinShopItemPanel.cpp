/*
 * Fills one product panel from its master record and turns its buy button into an awaitable
 * purchase id. Setup first hides the coin columns and the limit badge, then shows just the parts
 * the record calls for, splitting the reward rows into bonus coins and set items. Set items go to
 * SetupSetItems, and coins end in one of the two columns. OnSubmitTask returns the id that Setup
 * stored, so Setup has to run first.
 */
#include "ui/shop/CoinShopItemPanel.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/core/CompositeFormat.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "ui/dialogs/AddressableResource.h"
#include "ui/presents/RewardDialog.h"

namespace ui {

using namespace engine;

// coinCount must already include the bonus, since the second line says how much of it is bonus:
// 1200 and 200 give "1,200" and a line with 200. Without a bonus that line is left untouched.
void CoinShopItemCoinColumn::Setup(int coinCount, int freeCoinCount) {
  if (auto* t = m_coinText.Get()) t->SetText(foundation::FormatComposite("{0:#,0}", std::int64_t{coinCount}));
  if (freeCoinCount > 0)
    if (auto* t = m_freeCoinText.Get())
      t->SetText(foundation::FormatComposite("ボーナス{0:#,0}ふくむ", std::int64_t{freeCoinCount}));
}

// Defined here because the header only declares AddressableResource, and destroying the unique_ptr
// to it needs the full type.
CoinShopItemPanel::CoinShopItemPanel() = default;
CoinShopItemPanel::~CoinShopItemPanel() = default;

std::string CoinShopItemPanel::PriceText(int price) {
  return foundation::FormatComposite("￥{0:#,0}", std::int64_t{price});
}

std::string CoinShopItemPanel::SaleOffText(float saleOff) {
  // Seven significant digits hide float noise: 0.3f times 100 lies slightly above 30 but prints as
  // "30". No percent sign is added.
  return fmt::format("{:.7g}", static_cast<double>(saleOff * 100.0f));
}

void CoinShopItemPanel::Setup(const net::MstPurchase& entry) {
  m_purchaseID = entry.PurchaseID;
  if (auto* c = m_coinColumn.Get()) c->gameObject()->SetActive(false);
  if (auto* c = m_bonusCoinColumn.Get()) c->gameObject()->SetActive(false);
  if (auto* l = m_limitSet.Get()) l->SetActive(false);
  int coinCount = entry.Coin;
  if (auto* t = m_priceText.Get()) t->SetText(PriceText(entry.Price));
  if (auto* image = m_coinImage.Get()) {
    // The sprite may arrive after the image is gone, so the callback holds a handle and tests it
    // instead of keeping a raw pointer.
    Handle<Image> target = image;
    m_image = std::make_unique<AddressableResource<Sprite>>(
        kImageAddressHead + entry.Image,
        [target](std::shared_ptr<Sprite> sprite) {
          if (auto* i = target.Get()) i->SetSprite(std::move(sprite));
        },
        AssetOwner(gameObject()));
  }
  if (auto* t = m_titleText.Get()) t->SetText(entry.Title);
  if (auto* sticker = m_stickerImage.Get()) {
    // The No1 mark wins when both flags are set. A null sprite, from no flag or an unassigned
    // picture, hides the sticker.
    std::shared_ptr<Sprite> s = entry.No1Mark ? m_no1Sprite : entry.Recommend ? m_recommendSprite : nullptr;
    sticker->SetSprite(s);
    sticker->gameObject()->SetActive(s != nullptr);
  }
  if (entry.SaleOff != 0) {
    if (auto* t = m_offText.Get()) t->SetText(SaleOffText(entry.SaleOff));
    if (auto* a = m_animator.Get()) {
      a->gameObject()->SetActive(true);
      a->SetTrigger("OnSale");
    }
  }
  if (entry.Limit > 0) {
    if (auto* t = m_limitCountText.Get()) t->SetText(std::to_string(entry.Limit));
    if (auto* l = m_limitSet.Get()) l->SetActive(true);
  }
  CoinShopItemCoinColumn* column = m_coinColumn.Get();
  int free = 0;
  if (!entry.Reward.empty()) {
    std::vector<std::shared_ptr<net::MstReward>> rows;
    if (auto* pkg = net::MstManager::Instance().GetMstPackage<net::MstRewardPackage>())
      rows = pkg->GetRewards(entry.Reward);
    std::vector<std::shared_ptr<net::MstReward>> rest;
    bool coinSeen = false;
    for (auto& r : rows) {
      if (r->MasterID == "Coin") {
        if (!coinSeen) free = r->Count;
        coinSeen = true;
        continue;
      }
      rest.push_back(r);
    }
    if (!rest.empty()) SetupSetItems(rest);
    // With Coin 100 and a first Coin row of 20, the bonus column shows 120 including 20. A count
    // of zero or less keeps the regular column and the plain amount.
    if (free > 0) {
      column = m_bonusCoinColumn.Get();
      coinCount += free;
    } else {
      free = 0;
    }
  }
  if (column) {
    column->Setup(coinCount, free);
    column->gameObject()->SetActive(true);
  }
}

void CoinShopItemPanel::SetupSetItems(const std::vector<std::shared_ptr<net::MstReward>>& rewards) {
  auto* content = m_setItemContent.Get();
  if (auto* t = m_setItemTemplate.Get()) t->SetActive(false);
  if (!content) return;
  const auto children = content->children();
  // The first child is kept and all later ones are removed, so a repeated call does not pile up
  // rows.
  for (std::size_t i = 1; i < children.size(); ++i) Destroy(children[i]->gameObject());
  for (const auto& row : rewards) {
    GameObject* go = Engine::Current().Instantiate(m_setItemTemplateName, content);
    if (!go) {
      Log::Error("CoinShopItemPanel: no set row template {}", m_setItemTemplateName);
      return;
    }
    if (auto* r = go->GetComponent<RewardItem>()) r->Setup(*row).Forget();
    go->SetActive(true);
  }
}

Task<std::string> CoinShopItemPanel::OnSubmitTask(CancellationToken token) {
  // The id is copied before the wait, so nothing of the panel is touched after the click.
  std::string id = m_purchaseID;
  auto* button = m_submitButton.Get();
  if (!button) throw std::logic_error("a coin shop panel without its buy button");
  auto click = button->OnClickAsync(token);
  co_await click;
  co_return id;
}

}  // namespace ui
