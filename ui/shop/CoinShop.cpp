/*
 * Runs an opening of the shop as a loop of passes: OpenTask checks the connection, settles earlier
 * purchases through RestorePurchase, then repeats OperationTask until it returns false. A pass
 * fetches the entries, rebuilds the panels and waits on their buy buttons together with the close
 * and legal buttons. Those waits share one string, chosen, whose value tells a purchase from a
 * legal notice. New and restored purchases meet in Deliver, which grants through GetRewards and
 * shows through ResultDialog. The shop may be gone after a wait, so OpenTask tests its handle
 * before it touches members again.
 */
#include "ui/shop/CoinShop.h"

#include <exception>
#include <stdexcept>

#include "boot/BootScreens.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/appstate/Services.h"
#include "foundation/core/Debug.h"
#include "net/NetException.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstSettings.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/ChoiceWait.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/dialogs/UIUtil.h"
#include "ui/presents/RewardDialog.h"
#include "ui/settings/WebViewDialog.h"
#include "ui/shop/CoinShopItemPanel.h"
#include "ui/shop/ShopServices.h"
#include "ui/shop/ShopDialogs.h"

namespace ui {

using namespace engine;

namespace {

Task<int> Message(std::string key, std::vector<std::string> values = {}) {
  auto open = boot::ScreensOrHeadless().OpenTask(std::move(key), std::move(values));
  co_return co_await open;
}

std::string CodeValue(int code) { return "(" + std::to_string(code) + ")"; }

// A panel's buy button as a choice: its purchase id into `chosen`. (Free functions, not capturing lambdas,
// since a coroutine must not refer to a closure that goes before it ends.)
Task<void> PanelChoice(Handle<CoinShopItemPanel> panel, std::shared_ptr<std::string> chosen, CancellationToken token) {
  // The handle is captured when the panels are built and used only when the wait starts, so it is
  // tested here. The id reaches chosen only after the click, so a wait that never finishes leaves
  // chosen alone.
  if (!panel) throw std::logic_error("a coin shop panel went before its wait");
  auto submit = panel->OnSubmitTask(token);
  *chosen = co_await submit;
}

Task<void> LabelledChoice(Task<void> wait, std::string label, std::shared_ptr<std::string> chosen) {
  co_await wait;
  *chosen = label;
}

net::MstPurchasePackage* PurchaseMaster() {
  return net::MstManager::Instance().GetMstPackage<net::MstPurchasePackage>();
}

// Index 0 gives Commerce and any other index Settlement, so m_legalButtons must hold its buttons
// in the order of LegalButtons. The label is later the key passed to GetWebViewInfo.
const char* LegalLabel(int index) { return index == 0 ? "Commerce" : "Settlement"; }

}  // namespace

// The search is case-sensitive and matches anywhere in the id: coin_set_1 is a set, coin_100 is
// not. The answer picks the panel's container and template and decides whether EventPack is sent.
bool CoinShop::IsSetProduct(const net::MstPurchase& entry) {
  return entry.PurchaseID.find("set") != std::string::npos;
}

Task<void> CoinShop::TryOpenTask() {
  // False is the fallback value, so the shop opens only when the setting turns it on. Otherwise
  // the setting's own message is used as the dialog key.
  if (!net::MstSettings::GetValue<bool>("CoinShopEnable", false)) {
    const auto message = net::MstSettings::GetMessage("CoinShopEnable");
    auto shown = Message(message.value_or(""));
    co_await shown;
    co_return;
  }
  auto load = DialogTemplates::LoadTemplate<CoinShop>(kTemplateName, DialogParent());
  CoinShop* shop = co_await load;
  auto open = shop->OpenTask();
  co_await open;
}

const foundation::ScriptBinding& CoinShop::GetBinding() const {
  using foundation::ScriptArguments;
  using foundation::ScriptResult;
  // Built once, on the first call, and shared by all instances. The two Custom operations ignore
  // the instance they receive because their targets are static.
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("CoinShop")
          .Op("Open", &CoinShop::Open)
          .Op("OpenTask", &CoinShop::OpenTask)
          .Op("OperationTask", &CoinShop::OperationTask)
          .Custom<CoinShop>("TryOpenTask", {},
                            [](CoinShop&, const ScriptArguments&) {
                              return ScriptResult(foundation::detail::AsRoutine(CoinShop::TryOpenTask()));
                            })
          .Custom<CoinShop>("RestorePurchase", {}, [](CoinShop&, const ScriptArguments&) {
            return ScriptResult(foundation::detail::AsRoutine(CoinShop::RestorePurchase()));
          });
  return binding;
}

void CoinShop::Open() {
  // The handle is passed as a parameter, so it lives in the coroutine frame. A captured one would
  // vanish with the temporary lambda at the end of this statement, while the task may still be
  // waiting. Nobody awaits the task, so its exceptions have to be caught inside.
  [](Handle<CoinShop> self) -> Task<void> {
    try {
      if (!self) co_return;
      auto open = self->OpenTask();
      co_await open;
    } catch (const std::exception& e) {
      Log::Error("CoinShop: {}", e.what());
    }
  }(this).Forget();
}

Task<void> CoinShop::OpenTask() {
  Handle<CoinShop> self = this;
  if (auto* n = m_noitem.Get()) n->SetActive(false);
  if (auto* t = m_specialItemTemplate.Get()) t->gameObject()->SetActive(false);
  if (auto* t = m_itemTemplate.Get()) t->gameObject()->SetActive(false);
  if (auto* s = m_saleItems.Get()) s->SetActive(false);
  InOut()->onReady();
  auto online = ShopNet().MustOnline();
  const bool isOnline = co_await online;
  if (!self) co_return;
  if (!isOnline) {
    // Nothing is shown; the shop goes, so a later opening starts afresh.
    gameObject()->SetActive(false);
    DialogTemplates::ReleaseTemplate(this);
    co_return;
  }
  // Restoring comes before onIn, so earlier purchases are settled before the first product list is
  // fetched. A failed restore shows its message and returns normally, and the opening goes on.
  auto restore = RestorePurchase();
  co_await restore;
  if (!self) co_return;
  InOut()->onIn();
  for (;;) {
    auto pass = OperationTask();
    const bool again = co_await pass;
    if (!self) co_return;
    if (!again) break;
  }
  auto out = InOut()->onOutTask(false);
  co_await out;
  if (self) DialogTemplates::ReleaseTemplate(this);
}

// Walks the server's list in its order and looks up the master record for each item, so the panels
// follow the server's order within their group. An item without a record is logged and skipped. An
// empty result is valid and leads to the "no item" display.
Task<std::vector<CoinShop::Entry>> CoinShop::GetPurchaseEntries(Age age) {
  auto list = ShopNet().GetProductList(age);
  const std::vector<api::ProductItem> products = co_await list;
  std::vector<Entry> entries;
  auto* master = PurchaseMaster();
  for (const auto& item : products) {
    Entry record = master ? master->GetPrimary(item.purchase_id()) : nullptr;
    if (!record) {
      Log::Warn("CoinShop: the server lists {}, which the purchase master lacks", item.purchase_id());
      continue;
    }
    // The server's remaining count replaces the record's own value. The panel's limit badge and
    // the EventPackLimit report both read it from here.
    record->Limit = item.limit();
    entries.push_back(std::move(record));
  }
  co_return entries;
}

// Returns false when the shop should close: on a fetch error, an unanswered age question, or a
// wait that ends without a choice. A purchase or a legal notice returns true, and the next pass
// fetches the list again, so limits and sale marks are refreshed.
Task<bool> CoinShop::OperationTask() {
  Handle<CoinShop> self = this;
  Age age = api::PurchaseListRequest::NONE;
  std::vector<Entry> entries;
  // Repeats only for the age question. The first request goes out with NONE; after code 6003 the
  // chosen bracket is used for the next request. All other outcomes leave the loop or the method.
  for (;;) {
    bool ageExpired = false;
    std::string failure;
    // A co_await is not allowed inside a catch handler, so the handlers only record what happened
    // and the dialogs follow after the try block. Cancellation is rethrown first, or the
    // std::exception handler could turn it into an error message.
    try {
      auto fetch = GetPurchaseEntries(age);
      entries = co_await fetch;
    } catch (const OperationCanceledException&) {
      throw;
    } catch (const net::NetException& e) {
      if (e.Code() == 6003) ageExpired = true;
      else failure = e.what();
      if (!ageExpired) Debug::LogException(e);
    } catch (const std::exception& e) {
      Debug::LogException(e);
      failure = e.what();
      // An empty failure string means success further down, so an exception without text needs a
      // placeholder.
      if (failure.empty()) failure = "error";
    }
    if (!self) co_return false;
    if (ageExpired) {
      Log::Warn("年齢登録が期限切れ");
      auto ask = AgeTypeDialog();
      age = co_await ask;
      if (age == api::PurchaseListRequest::NONE) co_return false;
      continue;
    }
    if (!failure.empty()) {
      auto shown = Message("net_err_xxxx", {failure});
      co_await shown;
      co_return false;
    }
    break;
  }
  // Sent in each pass that obtained a list, so it is repeated when the shop shows again after a
  // purchase or a legal notice.
  if (auto* a = foundation::FindService<foundation::IAttribution>()) a->EventPurchasePage();
  bool anySale = false;
  for (const auto& e : entries) anySale = anySale || e->SaleOff != 0;
  if (auto* s = m_saleItems.Get()) s->SetActive(anySale);

  std::vector<ChoiceWait::Wait> waits;
  std::vector<std::string> labels;
  auto chosen = std::make_shared<std::string>();
  if (entries.empty()) {
    if (auto* n = m_noitem.Get()) n->SetActive(true);
    // The empty list still goes through SetupPanels, which removes the panels of the previous pass
    // and clears m_panels.
    SetupPanels({});
  } else {
    if (auto* n = m_noitem.Get()) n->SetActive(false);
    for (auto* panel : SetupPanels(entries)) {
      Handle<CoinShopItemPanel> p = panel;
      waits.push_back([p, chosen](CancellationToken token) { return PanelChoice(p, chosen, std::move(token)); });
    }
    if (auto* c = m_content.Get())
      if (auto* layout = c->gameObject()->GetComponent<LayoutGroup>()) layout->SetLayout(c);
  }
  for (std::size_t i = 0; i < m_legalButtons.size(); ++i) {
    auto click = ChoiceWait::Click(m_legalButtons[i].Get());
    const std::string label = LegalLabel(static_cast<int>(i));
    waits.push_back([click, label, chosen](CancellationToken token) {
      return LabelledChoice(click(std::move(token)), label, chosen);
    });
  }
  // The panel waits come first in the list and the legal waits after them, but the order carries
  // no meaning here: the winner is recognised by the text in chosen, not by its index.
  auto first = ChoiceWait::First(this, m_closeButton.Get(), std::move(waits));
  const int r = co_await first;
  if (auto* sound = DialogSound::Get()) sound->PlaySE_Maru();
  if (r < 0 || chosen->empty()) co_return false;
  const std::string text = *chosen;
  // Purchase ids are tried first; text that matches no entry is taken for a legal label. A
  // purchase id must therefore never equal Commerce or Settlement.
  for (const auto& e : entries)
    if (e->PurchaseID == text) {
      auto buy = PurchaseTask(e, entries);
      co_return co_await buy;
    }
  try {
    auto* params = foundation::GameParameter::Instance();
    if (!params) throw std::runtime_error("no game parameters");
    const auto [address, title] = params->GetWebViewInfo(text);
    auto load = DialogTemplates::LoadTemplate<WebViewDialog>(kWebViewTemplate, DialogParent());
    WebViewDialog* page = co_await load;
    auto open = page->OpenTask(address, title);
    co_await open;
  } catch (const OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    Debug::LogException(e);
  }
  co_return true;
}

// Both parameters are taken by value, so the coroutine frame owns them throughout the store call.
// The result is true on success and on a reported error alike, which brings the player back to the
// list. An empty key after the try block means there is nothing to report.
Task<bool> CoinShop::PurchaseTask(Entry entry, std::vector<Entry> listed) {
  std::string key;
  std::vector<std::string> values;
  try {
    auto buy = ShopNet().DoPurchase(entry->ProductID);
    const std::vector<std::string> delivered = co_await buy;
    std::vector<Entry> mapped;
    for (const auto& id : delivered) {
      Entry e = FindDelivered(listed, id);
      if (e) mapped.push_back(std::move(e));
      else Log::Warn("CoinShop: the delivered product {} is in no purchase record", id);
    }
    AttributionEventPurchase(mapped);
    auto deliver = Deliver(std::move(mapped));
    co_await deliver;
  } catch (const OperationCanceledException&) {
    throw;
  } catch (const net::NetException& e) {
    // Codes 6005 and 6007 have messages of their own without values. Any other code goes into the
    // general message in brackets, so 6100 appears as (6100).
    if (e.Code() == 6005) key = "coin_charge_cancel";
    else if (e.Code() == 6007) key = "coin_charge_consentwait";
    else key = "coin_charge_err", values = {CodeValue(e.Code())};
  } catch (const std::exception& e) {
    key = "coin_charge_err";
    values = {std::string("(") + e.what() + ")"};
  }
  if (!key.empty()) {
    auto shown = Message(key, values);
    co_await shown;
  }
  co_return true;
}

CoinShop::Entry CoinShop::FindDelivered(const std::vector<Entry>& listed, const std::string& productId) {
  for (const auto& e : listed)
    if (e->ProductID == productId) return e;
  // The master is looked up by purchase id elsewhere, while deliveries carry the store's product
  // id, so the records are scanned one by one. Null means that neither source knows the product,
  // and the callers log and skip it.
  if (auto* master = PurchaseMaster())
    for (const auto& [key, record] : master->Dictionary())
      if (record->ProductID == productId) return record;
  return nullptr;
}

Task<void> CoinShop::Deliver(std::vector<Entry> delivered) {
  // Granting runs in a loop of its own with no wait in it, so closing or cancelling a dialog
  // cannot stop a later grant. With three deliveries of which the second throws, two dialogs
  // follow.
  std::vector<std::vector<RewardItem>> shown;
  for (const auto& e : delivered) {
    try {
      shown.push_back(GetRewards(*e));
    } catch (const std::exception& ex) {
      // A row the inventory refuses is logged; the other deliveries still come.
      Debug::LogException(ex);
    }
  }
  for (auto& items : shown) {
    try {
      auto dialog = ResultDialog(std::move(items));
      co_await dialog;
    } catch (const OperationCanceledException&) {
      throw;
    } catch (const std::exception& ex) {
      Debug::LogException(ex);
    }
  }
}

std::vector<CoinShopItemPanel*> CoinShop::SetupPanels(const std::vector<Entry>& entries) {
  std::vector<Entry> sets, regular;
  // The split keeps the order within each group: A, set1, B, set2 becomes set1, set2, A, B. The
  // returned pointers serve the current pass, while m_panels keeps handles.
  for (const auto& e : entries) (IsSetProduct(*e) ? sets : regular).push_back(e);
  m_panels.clear();
  std::vector<CoinShopItemPanel*> panels = SetupSpecialPanels(sets);
  for (auto* p : SetupRegularPanels(regular)) panels.push_back(p);
  for (auto* p : panels) m_panels.emplace_back(p);
  return panels;
}

std::vector<CoinShopItemPanel*> CoinShop::SetupSpecialPanels(const std::vector<Entry>& entries) {
  return MakePanels(m_specialContent.Get(), m_specialItemTemplate.Get(), m_specialItemTemplateName, entries);
}

std::vector<CoinShopItemPanel*> CoinShop::SetupRegularPanels(const std::vector<Entry>& entries) {
  return MakePanels(m_regularContent.Get(), m_itemTemplate.Get(), m_itemTemplateName, entries);
}

std::vector<CoinShopItemPanel*> CoinShop::MakePanels(RectTransform* container, CoinShopItemPanel* templ,
                                                     const std::string& templateName,
                                                     const std::vector<Entry>& entries) {
  std::vector<CoinShopItemPanel*> panels;
  if (templ) templ->gameObject()->SetActive(false);
  if (!container) return panels;
  const auto children = container->children();
  // Index 0 is skipped, so the container's first child survives each rebuild. That place must not
  // hold a product panel, or it would stay from pass to pass.
  for (std::size_t i = 1; i < children.size(); ++i) Destroy(children[i]->gameObject());
  for (const auto& e : entries) {
    GameObject* go = Engine::Current().Instantiate(templateName, container);
    auto* panel = go ? go->GetComponent<CoinShopItemPanel>() : nullptr;
    if (!panel) {
      Log::Error("CoinShop: no panel template {}", templateName);
      // Further copies would come from the same template name, so the loop stops after one log
      // entry. The panels built so far are still returned and usable.
      break;
    }
    panel->Setup(*e);
    go->SetActive(true);
    panels.push_back(panel);
  }
  return panels;
}

Task<CoinShop::Age> CoinShop::AgeTypeDialog() {
  auto ask = Message("age_check");
  const int r = co_await ask;
  // The dialog's result is the index of the answer. Anything outside 0 to 2 becomes NONE, which
  // OperationTask takes as a refusal and closes the shop.
  switch (r) {
    case 0: co_return api::PurchaseListRequest::UNDER16;
    case 1: co_return api::PurchaseListRequest::UNDER20;
    case 2: co_return api::PurchaseListRequest::NOLIMIT;
    default: co_return api::PurchaseListRequest::NONE;
  }
}

// Adds the reward rows to the inventory and builds the display list. The product's own Coin amount
// is only listed here, not added. Each call adds the rows again, so it must run once per delivery.
std::vector<CoinShop::RewardItem> CoinShop::GetRewards(const net::MstPurchase& entry) {
  int coin = entry.Coin;
  if (entry.Reward.empty()) return {RewardItem{"Coin", coin}};
  std::vector<std::shared_ptr<net::MstReward>> rows;
  if (auto* pkg = net::MstManager::Instance().GetMstPackage<net::MstRewardPackage>())
    rows = pkg->GetRewards(entry.Reward);
  for (const auto& r : rows) foundation::Inventory::Add(r->MasterID, r->Count, "CoinShop", false);
  std::vector<RewardItem> items{RewardItem{"Coin", coin}};
  bool coinSeen = false;
  for (const auto& r : rows) {
    if (r->MasterID == "Coin") {
      // The bonus is folded into the leading Coin item: a product with Coin 100, a Coin row of 20
      // and another row of 3 shows Coin 120 and that item 3. CoinShopItemPanel::Setup adds up the
      // coins in the same way.
      if (!coinSeen) items[0].count += r->Count;
      coinSeen = true;
      continue;
    }
    items.push_back(RewardItem{r->MasterID, r->Count});
  }
  return items;
}

Task<void> CoinShop::ResultDialog(std::vector<RewardItem> items) {
  auto load = DialogTemplates::LoadTemplate<RewardDialog>(kResultTemplate, DialogParent());
  RewardDialog* dialog = co_await load;
  auto open = dialog->OpenTask("", std::move(items));
  co_await open;
}

// Static, so scripts can run it without a shop on screen. With nothing to restore it ends
// silently.
Task<void> CoinShop::RestorePurchase() {
  std::vector<std::string> ids;
  std::string failure;
  try {
    auto restore = ShopNet().RestorePurchase();
    ids = co_await restore;
  } catch (const OperationCanceledException&) {
    throw;
  } catch (const net::NetException& e) {
    failure = CodeValue(e.Code());
  } catch (const std::exception& e) {
    failure = std::string("(") + e.what() + ")";
  }
  if (!failure.empty()) {
    auto shown = Message("coin_charge_err", {failure});
    co_await shown;
    co_return;
  }
  if (ids.empty()) co_return;
  std::vector<Entry> mapped;
  for (const auto& id : ids) {
    // No products have been listed at this point, so the empty list sends the search straight to
    // the purchase master.
    Entry e = FindDelivered({}, id);
    if (e) mapped.push_back(std::move(e));
    else Log::Warn("CoinShop: the restored product {} is in no purchase record", id);
  }
  AttributionEventPurchase(mapped);
  auto told = Message("coin_charge_recovery");
  co_await told;
  auto deliver = Deliver(std::move(mapped));
  co_await deliver;
}

void CoinShop::AttributionEventPurchase(const std::vector<Entry>& entries) {
  auto* a = foundation::FindService<foundation::IAttribution>();
  if (!a) return;
  // One entry can raise three events with the same price: a set at 500 with a Limit of 2 sends
  // EventPurchase, EventPack and EventPackLimit, each with 500.
  for (const auto& e : entries) {
    a->EventPurchase(e->Price, std::nullopt);
    if (IsSetProduct(*e)) a->EventPack(e->Price, std::nullopt);
    if (e->Limit > 0) a->EventPackLimit(e->Price, std::nullopt);
  }
}

}  // namespace ui
