/*
 * Runs the present box as a loop: OpenTask fetches the presents while m_entryIsDirty is set, shows
 * them through ListViewTask and repeats until that gives false. ListViewTask splits them over the
 * two tabs and waits for one button; a tapped row leads to DetailViewTask, and from there or from
 * the receive-all button the way goes to ReceiveTask. ReceiveTask holds back surplus heart gifts,
 * opens the rest through the inventory and marks the entries dirty, so the next pass fetches
 * again. The dialog can be destroyed during a wait, so code that touches members afterwards first
 * tests a handle to it.
 */
#include "ui/presents/PresentBox.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>

#include "boot/BootScreens.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/appstate/Services.h"
#include "foundation/core/JsonNode.h"
#include "foundation/presentation/IMainMenu.h"
#include "net/FailureReason.h"
#include "net/NetUtil.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "ui/dialogs/ButtonCycle.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ItemIcon.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/dialogs/UIUtil.h"
#include "ui/presents/PresentBoxTab.h"

namespace ui {

using namespace engine;

namespace {

void PlayMaru() {
  if (auto* sound = DialogSound::Get()) sound->PlaySE_Maru();
}

std::shared_ptr<net::MstItem> ItemOf(const std::string& id) { return net::MstManager::Instance().GetOne<net::MstItem>(id); }

void SetShown(const Handle<GameObject>& go, bool shown) {
  // A view that the template did not set is skipped.
  if (go) go->SetActive(shown);
}

}  // namespace

const foundation::ScriptBinding& PresentBox::GetBinding() const {
  // Built on first use and shared by all instances; the strings are the names by which scripts
  // reach the two methods.
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("PresentBox").Op("Show", &PresentBox::Show).Op("OnOpenTrigger", &PresentBox::OnOpenTrigger);
  return binding;
}

void PresentBox::OnOpenTrigger() {
  // Only tells the scripts that the box was asked for and opens nothing itself; without a script
  // bridge the call has no effect.
  if (auto* bridge = foundation::FindService<foundation::IScriptBridge>()) bridge->Send("onTrigger(\"PresentBox\")");
}

Task<void> PresentBox::Show() {
  auto open = OpenTask();
  co_await open;
}

bool PresentBox::IsHeartPresent(const Entry& entry) {
  if (entry.m_itemData.type() != api::ItemData::ITEM) return false;
  auto item = ItemOf(entry.m_itemData.master_id());
  // An entry without an item record counts as no heart, so ListViewTask puts it in the item tab.
  return item && (item->category == "Heart" || item->category == "HeartInvincible");
}

const std::vector<PresentBox::Entry>& PresentBox::GetCurrentEntries() const {
  // The method returns a reference, so the case without a tab needs a list that outlives the call.
  static const std::vector<Entry> none;
  const PresentBoxTab* tab = m_activeTabIndex == 1 ? m_heartTab.Get() : m_itemTab.Get();
  return tab ? tab->GetEntries() : none;
}

Task<void> PresentBox::OpenTask() {
  Handle<PresentBox> self = this;
  SetShown(m_listView, false);
  SetShown(m_detailView, false);
  SetShown(m_resultView, false);
  if (m_numbersText) m_numbersText->SetText("");
  InOut()->onReady();
  auto online = net::NetUtil::Instance().MustOnline();
  const bool isOnline = co_await online;
  if (!self) co_return;
  if (!isOnline) {
    gameObject()->SetActive(false);
    co_return;
  }
  InOut()->onIn();
  // Makes the first pass fetch, also when the same box is opened again.
  m_entryIsDirty = true;
  bool again = true;
  for (;;) {
    // Closing the detail view without receiving leaves the flag clear, and the list is then
    // rebuilt from the entries already held.
    if (m_entryIsDirty) {
      std::string failure;
      try {
        auto fetch = net::NetManager::Instance()->GetPresentList(net::NetManager::PresentBoxType::PRESENTBOX);
        std::vector<Entry> entries = co_await fetch;
        if (!self) co_return;
        m_presentEntries = std::move(entries);
        m_entryIsDirty = false;
        const std::size_t n = m_presentEntries.size();
        if (m_numbersText) m_numbersText->SetText(fmt::format("{} / 999", n));
        if (auto* menu = foundation::FindService<foundation::IMainMenu>()) menu->SetRewardBadge(n != 0);
      } catch (const OperationCanceledException&) {
        // Cancellation goes on to the caller and shows no error message.
        throw;
      } catch (const std::exception& e) {
        Log::Warn("PresentBox: the list did not load: {}", e.what());
        failure = net::FailureReason(e);
      }
      // The message waits out here because C++ allows no co_await inside a catch handler. After it
      // the box closes without a second try.
      if (!failure.empty()) {
        auto message = boot::ScreensOrHeadless().OpenTask("net_err_xxxx", {failure});
        co_await message;
        break;
      }
    }
    // Tested after the fetch, not before it: receive-all ends the list with false but leaves the
    // entries dirty, so the count and the menu badge are brought up to date before the box closes.
    if (!again) break;
    auto cycle = ListViewTask();
    again = co_await cycle;
    if (!self) co_return;
  }
  // The break after the error message arrives here without a check of its own.
  if (!self) co_return;
  auto out = InOut()->onOutTask(false);
  co_await out;
  if (self) DialogTemplates::ReleaseTemplate(self.Get());
}

void PresentBox::tabSwitcher(int heartCount, int itemCount) {
  // The index is -1 until the first list is shown. With 3 hearts and no other presents it becomes
  // 1, the heart tab; with 3 hearts and 2 others, or with none at all, it becomes 0. After that
  // the player's choice stays, even if that tab runs empty.
  if (m_activeTabIndex < 0) m_activeTabIndex = heartCount > 0 && itemCount == 0 ? 1 : 0;
  PresentBoxTab* on = m_activeTabIndex == 1 ? m_heartTab.Get() : m_itemTab.Get();
  PresentBoxTab* off = m_activeTabIndex == 1 ? m_itemTab.Get() : m_heartTab.Get();
  if (on) on->Activate();
  if (off) off->Inactivate();
  // Receive-all takes the entries of the front tab only, so the button follows that tab's count.
  if (m_receiveAllButton) m_receiveAllButton->SetInteractable((m_activeTabIndex == 1 ? heartCount : itemCount) > 0);
}

// Gives true when the list is to be shown again, which is after a tapped row, and false when the
// box is to close: after a close click, a receive-all or the loss of the dialog.
Task<bool> PresentBox::ListViewTask() {
  Handle<PresentBox> self = this;
  SetShown(m_resultView, false);
  SetShown(m_detailView, false);
  ButtonCycle<ButtonCategory> cycle;
  const CancellationToken token = cycle.Token();

  std::vector<Entry> hearts, items;
  for (const auto& e : m_presentEntries) (IsHeartPresent(e) ? hearts : items).push_back(e);
  const int heartCount = static_cast<int>(hearts.size());
  const int itemCount = static_cast<int>(items.size());

  for (PresentBoxTab* tab : {m_heartTab.Get(), m_itemTab.Get()}) {
    if (!tab) continue;
    // Each row's wait joins the cycle under its present id, which comes back as the value when
    // that row is tapped.
    for (auto& row : tab->ItemButtonTasks(tab == m_heartTab.Get() ? hearts : items, token))
      cycle.Add(std::move(row.wait), ButtonCategory::Item, row.presentId);
  }
  cycle.Add(Shield()->OnCloseClickAsync(m_closeButton.Get(), token), ButtonCategory::Close);
  if (m_receiveAllButton) cycle.Add(m_receiveAllButton->OnClickAsync(token), ButtonCategory::Receive);
  SetShown(m_listView, true);
  tabSwitcher(heartCount, itemCount);

  // Tab clicks act at once and keep the cycle waiting.
  std::vector<Subscription> tabClicks;
  for (int index : {0, 1}) {
    PresentBoxTab* tab = index == 1 ? m_heartTab.Get() : m_itemTab.Get();
    if (!tab || !tab->TabButton()) continue;
    tabClicks.push_back(tab->TabButton()->onClick().Subscribe([this, self, index, heartCount, itemCount](const Unit&) {
      if (!self) return;
      PlayMaru();
      m_activeTabIndex = index;
      tabSwitcher(heartCount, itemCount);
    }));
  }

  auto run = cycle.Run({ButtonCategory::Close, 0});
  const auto [category, value] = co_await run;
  // From here on a tab click must no longer switch views, since the list has ended.
  for (auto& s : tabClicks) s.Dispose();
  if (!self) co_return false;
  if (category == ButtonCategory::Close) co_return false;
  PlayMaru();
  if (category == ButtonCategory::Item) {
    auto found = std::find_if(m_presentEntries.begin(), m_presentEntries.end(),
                              [id = value](const Entry& e) { return e.m_id == id; });
    if (found != m_presentEntries.end()) {
      // A copy, because m_presentEntries must stay whole for the list that follows when the detail
      // view is closed without receiving.
      Entry entry = *found;
      auto detail = DetailViewTask(std::move(entry));
      co_await detail;
    }
    co_return true;
  }
  std::vector<Entry> current = GetCurrentEntries();
  auto receive = ReceiveTask(std::move(current));
  co_await receive;
  co_return false;
}

Task<void> PresentBox::DetailViewTask(Entry entry) {
  Handle<PresentBox> self = this;
  SetShown(m_listView, false);
  auto setup = SetupDetailTask(entry);
  co_await setup;
  if (!self) co_return;
  // Shown only after the setup has ended, icon load included, so the texts and icon of the present
  // viewed before do not appear.
  SetShown(m_detailView, true);
  auto wait = CloseOrClick(Shield(), m_closeButton.Get(), m_receiveButton.Get());
  const bool receiving = co_await wait;
  if (!self || !receiving) co_return;
  auto receive = ReceiveTask({std::move(entry)});
  co_await receive;
}

Task<void> PresentBox::SetupDetailTask(Entry entry) {
  if (m_detailScrollRect) m_detailScrollRect->SetVerticalNormalizedPosition(1);
  std::string name;
  try {
    name = ItemIcon::GetItemName(entry.m_itemData.master_id());
  } catch (const std::exception& e) {
    // A failed name lookup does not stop the detail view: the name stays empty and the amount is
    // still shown.
    Log::Warn("PresentBox: {}", e.what());
  }
  if (m_detailItemText) m_detailItemText->SetText(fmt::format("{} × {}", name, entry.m_itemData.num()));
  std::string description = entry.m_description;
  // A description that carries another player's record is data, not a text for the player.
  if (!description.empty()) {
    foundation::JsonNode node = foundation::JsonNode::Parse(description);
    if (node.ContainsKey("PlayerData")) description.clear();
  }
  if (m_detailDescriptionText) m_detailDescriptionText->SetText(description);
  if (m_detailItem) {
    auto setup = m_detailItem->Setup(std::move(entry));
    co_await setup;
  }
}

std::vector<PresentBox::Entry> PresentBox::ReceivableEntries(std::vector<Entry> entries, int heartCount,
                                                             int heartCountMax, int& excess) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.m_timelimit < b.m_timelimit; });
  const auto gifts = std::count_if(entries.begin(), entries.end(),
                                   [](const Entry& e) { return e.m_itemData.master_id() == kHeartGift; });
  // With 98 hearts, a limit of 100 and 5 gifts this is 5 + 98 - 100 = 3: the first three gifts in
  // time limit order are left out and two are received, which makes exactly 100. Presents other
  // than kHeartGift are kept whatever the heart count.
  excess = static_cast<int>(gifts) + heartCount - heartCountMax;
  if (excess <= 0) {
    excess = 0;
    return entries;
  }
  std::vector<Entry> kept;
  int left = excess;
  for (auto& e : entries) {
    if (left > 0 && e.m_itemData.master_id() == kHeartGift) {
      --left;
      continue;
    }
    kept.push_back(std::move(e));
  }
  // With 103 hearts, a limit of 100 and 2 gifts the excess starts at 5, but only two can be held
  // back: left ends at 3 and the result is 2. With no gifts it comes to 0, so being over the limit
  // alone brings no message.
  excess -= left;  // never more than the gifts there are
  return kept;
}

Task<void> PresentBox::ReceiveTask(std::vector<Entry> entries) {
  Handle<PresentBox> self = this;
  auto* app = foundation::AppData::Instance();
  int excess = 0;
  // Without AppData both counts are 0, so the excess equals the number of gifts and all of them
  // stay in the box.
  std::vector<Entry> receivable =
      ReceivableEntries(std::move(entries), app ? app->HeartCount() : 0, app ? app->HeartCountMax() : 0, excess);
  const bool exceeded = excess > 0;
  if (exceeded) {
    Log::Warn("{}", fmt::format("PresentBox:Receive:heart exceeds #={}", excess));
  }
  bool show = true;
  // If nothing may be received, as with only gifts at a full heart count, no request is made; the
  // result view still opens, with an empty text and the "box_over" message.
  if (!receivable.empty()) {
    std::vector<foundation::PresentEntry> opening;
    for (const auto& e : receivable) opening.push_back({e.m_id, {e.m_itemData.master_id(), e.m_itemData.num()}});
    std::exception_ptr failure;
    bool accepted = false;
    try {
      auto open = foundation::Inventory::OpenPresentBoxTask(std::move(opening), true);
      accepted = co_await open;
    } catch (const OperationCanceledException&) {
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
      auto dialog = net::NetUtil::Instance().NetErrorDialog(failure, false);
      co_await dialog;
      show = false;
    } else if (!accepted) {
      // A refusal without an exception shows no result view and no error dialog from here.
      show = false;
    }
  }
  if (show && self) {
    auto result = ResultViewTask(std::move(receivable), exceeded);
    co_await result;
  }
  // Set after a failure or refusal too, so the next pass shows the server's list and not the one
  // held here.
  if (self) m_entryIsDirty = true;
}

std::string PresentBox::ResultText(const std::vector<Entry>& entries) {
  // A single entry is shown by its item's name, or by its id when there is no record. Several are
  // summed by category, even if they are all the same item: amounts 3 and 4 of one category and 1
  // of another give two lines, ending in 7 and 1.
  if (entries.size() == 1) {
    auto item = ItemOf(entries[0].m_itemData.master_id());
    return fmt::format("{} × {}", item ? item->name : entries[0].m_itemData.master_id(), entries[0].m_itemData.num());
  }
  // The map sorts by key, so this list keeps the order in which the categories first appear.
  std::vector<std::string> order;
  std::map<std::string, long long> sums;
  for (const auto& e : entries) {
    auto item = ItemOf(e.m_itemData.master_id());
    const std::string category = item ? item->category : std::string();
    if (!sums.count(category)) order.push_back(category);
    sums[category] += e.m_itemData.num();
  }
  std::string text;
  for (const auto& category : order) {
    auto record = net::MstManager::Instance().GetOne<net::MstCategory>(category);
    if (!text.empty()) text += "\n";
    text += fmt::format("{} × {}", record ? record->description : category, sums[category]);
  }
  return text;
}

Task<void> PresentBox::ResultViewTask(std::vector<Entry> entries, bool isExceeds) {
  Handle<PresentBox> self = this;
  SetShown(m_listView, false);
  SetShown(m_detailView, false);
  SetShown(m_resultView, true);
  if (m_resultText) m_resultText->SetText(ResultText(entries));
  if (isExceeds) {
    // The result is already visible when this message opens; its buttons are waited for only once
    // the message has ended.
    auto message = boot::ScreensOrHeadless().OpenTask("box_over", {});
    co_await message;
    if (!self) co_return;
  }
  auto wait = CloseOrClick(Shield(), m_closeButton.Get(), m_resultAcceptButton.Get());
  // Either button ends the view, so the outcome is not read.
  co_await wait;
}

}  // namespace ui
