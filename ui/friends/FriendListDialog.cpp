/*
 * Runs the friends dialog as a coroutine: it waits for a connection, fills the three tabs from the
 * server, then loops on one button wait at a time until the close button ends it. OpenTask drives
 * the rest: MakeTabList brings the data, tabSwitcher picks the visible page, and card presses go
 * to the active tab's UpdateTask. That tab may call MakeTabList again, so the lists can be rebuilt
 * in the middle of a round. After a wait the handle to the dialog is checked before members are
 * touched, since the dialog may be gone by then.
 */
#include "ui/friends/FriendListDialog.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/Services.h"
#include "foundation/presentation/IMainMenu.h"
#include "net/NetManager.h"
#include "net/NetUtil.h"
#include "net/masterdata/MstSettings.h"
#include "ui/dialogs/ButtonCycle.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/dialogs/UIUtil.h"
#include "ui/friends/FriendListTab.h"
#include "ui/friends/MyProfileDialog.h"

namespace ui {

using namespace engine;

const foundation::ScriptBinding& FriendListDialog::GetBinding() const {
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("FriendListDialog")
                                                       .Op("Show", &FriendListDialog::Show)
                                                       .Op("OnOpenTrigger", &FriendListDialog::OnOpenTrigger);
  return binding;
}

void FriendListDialog::StartChild() {
  m_friendListMax = net::MstSettings::GetValue<int>("FriendListMax", 10);
  m_friendSendMax = net::MstSettings::GetValue<int>("FriendSendMax", 5);
}

void FriendListDialog::OnOpenTrigger() {
  if (auto* bridge = foundation::FindService<foundation::IScriptBridge>()) bridge->Send("onTrigger(\"FriendList\")");
}

Task<void> FriendListDialog::Show() {
  auto open = OpenTask();
  co_await open;
}

// Shows the view at `index` and hides the others, skipping empty slots. Only a switch to
// RequestView goes on: it counts as looking at the requests, so the time is stored and both
// badges, on the tab and on the main menu, are turned off.
void FriendListDialog::tabSwitcher(int index) {
  m_activeTabIndex = index;
  for (int i = 0; i < static_cast<int>(m_tabViews.size()); ++i)
    if (m_tabViews[i]) m_tabViews[i]->SetActive(i == index);
  if (index != RequestView) return;
  if (auto* app = foundation::AppData::Instance()) app->SetLastViewFriendRequestTime(foundation::UtcClock::Now());
  if (m_tabViews[RequestView]) m_tabViews[RequestView]->SetNewBadge(false);
  if (auto* menu = foundation::FindService<foundation::IMainMenu>()) menu->SetFriendBadge(false);
}

// Fills the tabs one after another, each in its own try block, so a list that fails to load is
// logged and the next tab still gets its turn. Cancellation is rethrown and ends the whole load. A
// tab is cleared before its request goes out, so it shows no old cards while waiting or after a
// failure.
Task<void> FriendListDialog::MakeTabList() {
  Handle<FriendListDialog> self = this;
  net::NetManager* nm = net::NetManager::Instance();
  if (FriendListTab* tab = m_tabViews[FriendView].Get()) {
    try {
      tab->ClearItem();
      auto list = nm->GetFriendList(api::FRIEND);
      const auto accounts = co_await list;
      if (!self) co_return;
      // Accounts without a record are neither shown nor counted.
      for (const auto& account : accounts)
        if (ReadPlayerData(account.player_data())) tab->AddItem(account);
      // With 3 readable accounts and a limit of 10 this gives "3/10"; Count() counts cards, not
      // rows or headers.
      if (m_friendCount) m_friendCount->SetText(fmt::format("{}/{}", tab->Count(), m_friendListMax));
    } catch (const OperationCanceledException&) {
      throw;
    } catch (const std::exception& e) {
      Log::Warn("FriendListDialog: the friends did not load: {}", e.what());
      if (self && m_friendCount) m_friendCount->SetText(fmt::format("0/{}", m_friendListMax));
    }
  }
  if (!self) co_return;
  if (FriendListTab* tab = m_tabViews[SearchView].Get()) {
    try {
      tab->ClearItem();
      auto random = nm->SearchFriendRandom();
      const auto accounts = co_await random;
      if (!self) co_return;
      if (!accounts.empty()) {
        tab->AddSpliter(1);
        for (const auto& account : accounts) tab->AddItem(account);
      }
    } catch (const OperationCanceledException&) {
      throw;
    } catch (const std::exception& e) {
      Log::Warn("FriendListDialog: the suggestions did not load: {}", e.what());
    }
  }
  if (!self) co_return;
  if (FriendListTab* tab = m_tabViews[RequestView].Get()) {
    try {
      tab->ClearItem();
      auto sent = nm->GetFriendList(api::SEND_REQUEST);
      const auto sentAccounts = co_await sent;
      if (!self) co_return;
      if (!sentAccounts.empty()) {
        tab->AddSpliter(0);
        for (const auto& account : sentAccounts) tab->AddItem(account);
      }
      auto received = nm->GetFriendList(api::RECV_REQUEST);
      const auto receivedAccounts = co_await received;
      if (!self) co_return;
      bool later = false;
      auto* app = foundation::AppData::Instance();
      const foundation::DateTime lastView = app ? app->LastViewFriendRequestTime() : foundation::DateTime{};
      if (!receivedAccounts.empty()) {
        tab->AddSpliter(1);
        for (const auto& account : receivedAccounts) {
          tab->AddItem(account);
          const auto updated = foundation::FromUnixTime(account.update_time().seconds());
          // Strictly later: with a last look at 12:00 UTC, a request updated at 12:05 sets the
          // flag, one updated at 12:00 does not.
          if (updated > lastView.ToUniversalTime()) later = true;
        }
      }
      // A reload while the request tab is open counts as a look, so the stored time moves on.
      // During the first load the index still has its initial FriendView, so the badge can light
      // up.
      if (m_activeTabIndex == RequestView) {
        if (app) app->SetLastViewFriendRequestTime(foundation::UtcClock::Now());
      } else {
        tab->SetNewBadge(later);
      }
    } catch (const OperationCanceledException&) {
      throw;
    } catch (const std::exception& e) {
      Log::Warn("FriendListDialog: the requests did not load: {}", e.what());
    }
  }
}

Task<void> FriendListDialog::OpenTask() {
  Handle<FriendListDialog> self = this;
  for (auto& tab : m_tabViews) {
    if (!tab) continue;
    // A tab's UpdateTask reaches the dialog through ParentComponent, to place the profile beside
    // it and to ask for a reload, so this must be set before the button loop.
    tab->ParentComponent = this;
    tab->SetNewBadge(false);
  }
  InOut()->onReady();
  auto online = net::NetUtil::Instance().MustOnline();
  const bool isOnline = co_await online;
  if (!self) co_return;
  if (!isOnline) {
    gameObject()->SetActive(false);
    co_return;
  }
  auto lists = MakeTabList();
  co_await lists;
  if (!self) co_return;
  InOut()->onIn();
  tabSwitcher(FriendView);
  for (;;) {
    // Each round needs a new cycle, since the last action may have switched the tab or rebuilt the
    // cards. The active tab's own button is left out, so pressing it does nothing.
    ButtonCycle<ButtonCategory> cycle;
    cycle.Add(Shield()->OnCloseClickAsync(m_closeButton.Get(), cycle.Token()), ButtonCategory::Close);
    if (m_profileButton) cycle.Add(m_profileButton->OnClickAsync(cycle.Token()), ButtonCategory::Profile);
    for (int i = 0; i < static_cast<int>(m_tabViews.size()); ++i)
      if (i != m_activeTabIndex && m_tabViews[i] && m_tabViews[i]->TabButton())
        cycle.Add(m_tabViews[i]->TabButton()->OnClickAsync(cycle.Token()), ButtonCategory::Tab, i);
    // Kept for the whole round, so a View value goes back to the tab that produced it; a card
    // index or button number has a meaning only there.
    FriendListTab* active = m_tabViews[static_cast<std::size_t>(m_activeTabIndex)].Get();
    if (active) cycle.AddValue(active->ButtonTask(cycle.Token()), ButtonCategory::View);
    auto run = cycle.Run({ButtonCategory::Close, 0});
    m_waitingForButton = true;
    const auto [category, value] = co_await run;
    if (!self) co_return;
    m_waitingForButton = false;
    if (category == ButtonCategory::Close) break;
    if (auto* sound = DialogSound::Get()) sound->PlaySE_Maru();
    if (category == ButtonCategory::Profile) {
      auto open = MyProfileDialog::OpenOwnTask(transform()->parent());
      co_await open;
    } else if (category == ButtonCategory::Tab) {
      tabSwitcher(value);
    } else if (active) {
      auto update = active->UpdateTask(value);
      co_await update;
    }
    if (!self) co_return;
  }
  auto out = InOut()->onOutTask(false);
  co_await out;
  if (!self) co_return;
  // Runs after the closing wait, so the cards stay in place until then. ClearItem also resets
  // their sprites before the template is released.
  for (auto& tab : m_tabViews)
    if (tab) tab->ClearItem();
  DialogTemplates::ReleaseTemplate(self.Get());
}

}  // namespace ui
