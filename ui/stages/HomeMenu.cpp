/*
 * Runs the home stage's menus as coroutines, one at a time. Button clicks, the puzzle callback and
 * names given to Open all lead to Run, which sets the busy flag, starts the chosen menu function
 * and clears the flag once that function finishes or throws. The level select, settings and social
 * screens load a dialog template and await its showing, while the two shops await their own open
 * tasks. A request that arrives while the flag is set is dropped, not queued.
 */
#include "ui/stages/HomeMenu.h"

#include <algorithm>

#include "boot/HomeProc.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "foundation/appstate/AppData.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/friends/FriendListDialog.h"
#include "ui/presents/PresentBox.h"
#include "ui/puzzle-select/PuzzleSelectDialog.h"
#include "ui/settings/SettingMainDialog.h"
#include "ui/shop/CoinShop.h"
#include "ui/shop/HeartShop.h"
#include "ui/shop/ShopDialogs.h"

namespace ui {

using namespace engine;

namespace {

Task<void> LevelSelect(Handle<HomeMenu> menu) {
  auto load = DialogTemplates::LoadTemplate<PuzzleSelectDialog>(PuzzleSelectDialog::kTemplateName, DialogParent());
  Handle<PuzzleSelectDialog> dialog = co_await load;
  // The level passed on is at least 1: a stored 0 becomes 1, a stored 7 stays 7, and a missing
  // AppData also gives 1.
  auto* app = foundation::AppData::Instance();
  // The level to play next. Without the field, nothing in the scripts answers the level select's trigger,
  // so the menu shows it itself.
  dialog->SetLevel(app ? std::max(1, app->PuzzleLevel()) : 1);
  if (menu && menu->autoPilot) {
    // Runs detached beside ShowTask below, because the press has to happen while that task is
    // being awaited. The wait also ends when the dialog is gone, so the handle is tested again
    // after the delay.
    [](Handle<PuzzleSelectDialog> d) -> Task<void> {
      auto awaited = WaitUntil([d] { return !d || d->InOut()->isIn(); });
      co_await awaited;
      auto look = DelayUnscaled(1.0);
      co_await look;
      if (d && d->m_playButton) d->m_playButton->Press();
    }(dialog).Forget();
  }
  auto show = dialog->ShowTask();
  co_await show;
}

Task<void> Shop(Handle<HomeMenu>) {
  auto awaited = CoinShop::TryOpenTask();
  co_await awaited;
}
Task<void> Hearts(Handle<HomeMenu>) {
  auto awaited = HeartShop::OpenTask();
  co_await awaited;
}
Task<void> Settings(Handle<HomeMenu>) {
  auto load = DialogTemplates::LoadTemplate<SettingMainDialog>(SettingMainDialog::kTemplateName, DialogParent());
  SettingMainDialog* dialog = co_await load;
  dialog->OnOpenTrigger();
  auto open = dialog->OpenTask();
  co_await open;
}

// The social screens. Their triggers go to the story scripts as the field sends them; until the field
// runs scripts nothing answers, so the menu shows them itself.
template <class Screen>
Task<void> SocialScreen(Handle<HomeMenu>) {
  auto load = DialogTemplates::LoadTemplate<Screen>(Screen::kTemplateName, DialogParent());
  Handle<Screen> screen = co_await load;
  if (!screen) co_return;
  screen->OnOpenTrigger();
  auto show = screen->Show();
  co_await show;
}

}  // namespace

void HomeMenu::Start() {
  if (auto* home = gameObject()->GetComponent<boot::HomeProc>()) {
    // The callback is stored in another component, so it holds a handle and does nothing once this
    // menu is gone.
    Handle<HomeMenu> self = this;
    home->onPuzzle = [self] {
      if (self) self->OpenLevelSelect();
    };
  }
  // Capturing the raw this relies on OnDestroy disposing m_subscriptions. Unset buttons are
  // skipped.
  auto hook = [this](Button* b, Task<void> (*menu)(Handle<HomeMenu>)) {
    if (b) m_subscriptions.Add(b->onClick().Subscribe([this, menu](const Unit&) { Run(menu); }));
  };
  hook(m_shopButton.Get(), &Shop);
  hook(m_heartButton.Get(), &Hearts);
  hook(m_settingsButton.Get(), &Settings);
  hook(m_friendsButton.Get(), &SocialScreen<FriendListDialog>);
  hook(m_presentsButton.Get(), &SocialScreen<PresentBox>);
}

void HomeMenu::OpenLevelSelect() { Run(&LevelSelect); }

void HomeMenu::Open(const std::string& name) {
  if (name == "level") Run(&LevelSelect);
  else if (name == "shop") Run(&Shop);
  else if (name == "hearts") Run(&Hearts);
  else if (name == "settings") Run(&Settings);
  else if (name == "friends") Run(&SocialScreen<FriendListDialog>);
  else if (name == "presents") Run(&SocialScreen<PresentBox>);
}

void HomeMenu::Run(Task<void> (*menu)(Handle<HomeMenu>)) {
  if (m_busy) return;
  m_busy = true;
  // The lambda captures nothing: its arguments are kept in the coroutine frame, whereas captures
  // would die with the temporary closure at the first suspension.
  [](Handle<HomeMenu> self, Task<void> (*m)(Handle<HomeMenu>)) -> Task<void> {
    try {
      auto run = m(self);
      co_await run;
    } catch (const OperationCanceledException&) {
    } catch (const std::exception& e) {
      Log::Error("HomeMenu: {}", e.what());
    }
    // Reached after cancellation and logged errors too, so a failed menu doesn't block later ones.
    // The menu may have been destroyed during the await.
    if (self) self->m_busy = false;
  }(this, menu).Forget();
}

}  // namespace ui
