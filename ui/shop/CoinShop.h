#pragma once
// The coin shop: the modal screen in which the player buys coin packs and item sets through the store.
// It lists what the server offers this player (which products, in which order, how many more times a
// limited one may be bought), buys one, grants what it brings and shows each delivery in a result dialog.
// It also delivers purchases paid for earlier but never delivered, asks the age bracket when the server
// wants it and opens the shop's two legal notices in the web view.
//
// Deliveries are matched first against the listed products and then against the whole purchase master, so
// a product that is no longer listed is still granted; every delivery is granted before the first result
// dialog, and a dialog that fails is logged without holding back the others.
#include <memory>
#include <string>
#include <vector>

#include "api/Messages.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "net/masterdata/MstRecords.h"
#include "ui/dialogs/ShieldedDialog.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace ui {

class CoinShopItemPanel;

class CoinShop : public ShieldedDialog, public foundation::IScriptTarget {
 public:
  static constexpr const char* kTemplateName = "CoinShop";
  static constexpr const char* kResultTemplate = "PurchaseDialog";
  static constexpr const char* kWebViewTemplate = "WebViewSettingDialog";
  enum class LegalButtons { Commerce = 0, Settlement = 1 };
  using Age = api::PurchaseListRequest::Age;
  using Entry = std::shared_ptr<net::MstPurchase>;
  using RewardItem = net::MstAchievement::RewardItem;

  engine::Handle<engine::Button> m_closeButton;
  engine::Handle<engine::GameObject> m_noitem;
  engine::Handle<engine::RectTransform> m_content;
  engine::Handle<engine::RectTransform> m_specialContent;
  engine::Handle<engine::RectTransform> m_regularContent;
  engine::Handle<CoinShopItemPanel> m_specialItemTemplate;
  engine::Handle<CoinShopItemPanel> m_itemTemplate;
  // The object templates the panels are copied from.
  std::string m_specialItemTemplateName;
  std::string m_itemTemplateName;
  engine::Handle<engine::GameObject> m_saleItems;
  engine::Handle<engine::Text> m_saleOffText;
  std::vector<engine::Handle<engine::Button>> m_legalButtons;

  std::string TemplateName() const override { return kTemplateName; }

  static engine::Task<void> TryOpenTask();
  engine::Task<void> OpenTask();
  // Starts OpenTask without waiting (the scripts' entry); a failure is logged.
  void Open();
  engine::Task<std::vector<Entry>> GetPurchaseEntries(Age age);
  // One pass of list, panels, wait and action; true shows the shop again.
  engine::Task<bool> OperationTask();
  std::vector<CoinShopItemPanel*> SetupPanels(const std::vector<Entry>& entries);
  std::vector<CoinShopItemPanel*> SetupSpecialPanels(const std::vector<Entry>& entries);
  std::vector<CoinShopItemPanel*> SetupRegularPanels(const std::vector<Entry>& entries);
  static engine::Task<Age> AgeTypeDialog();
  // Grants the product's reward rows now; the items the result dialog shows.
  static std::vector<RewardItem> GetRewards(const net::MstPurchase& entry);
  static engine::Task<void> ResultDialog(std::vector<RewardItem> items);
  static engine::Task<void> RestorePurchase();
  static void AttributionEventPurchase(const std::vector<Entry>& entries);

  static bool IsSetProduct(const net::MstPurchase& entry);
  // The first listed entry with that store product id, else the first of the whole purchase master.
  static Entry FindDelivered(const std::vector<Entry>& listed, const std::string& productId);
  // Grants every delivery, then shows each one's result dialog in order.
  static engine::Task<void> Deliver(std::vector<Entry> delivered);

  // What the scripts reach: Open, OpenTask, OperationTask, TryOpenTask and RestorePurchase (the operations
  // that take master records are the shop's own).
  const foundation::ScriptBinding& GetBinding() const override;

  // The panels of the current pass, set panels first.
  const std::vector<engine::Handle<CoinShopItemPanel>>& Panels() const { return m_panels; }

 private:
  std::vector<CoinShopItemPanel*> MakePanels(engine::RectTransform* container, CoinShopItemPanel* templ,
                                             const std::string& templateName, const std::vector<Entry>& entries);
  engine::Task<bool> PurchaseTask(Entry entry, std::vector<Entry> listed);

  std::vector<engine::Handle<CoinShopItemPanel>> m_panels;
};

}  // namespace ui
