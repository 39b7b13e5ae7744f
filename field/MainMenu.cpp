/*
 * Runs the main menu as a loop that waits for one input, acts on it and waits again. Start leads
 * through StartTask into buttonTask, which races the back key against all the buttons and passes
 * the winner's index to Act, where dialogs open or the field changes. Scripts reach the menu
 * through its binding, and other screens set badges through a service registered in Awake.
 * Destruction stops the loop with a flag and a cancelled token, and code that resumes after a wait
 * checks a handle before it touches the menu.
 */
#include "field/MainMenu.h"

#include <memory>

#include "boot/BootScreens.h"
#include "boot/Initializer.h"
#include "boot/SceneTransitionContainer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "field/FieldDialogs.h"
#include "field/FieldManager.h"
#include "field/GrowManager.h"
#include "field/StoryDialog.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/UIUtil.h"
#include "ui/friends/FriendListDialog.h"
#include "ui/presents/PresentBox.h"
#include "ui/puzzle-select/PuzzleSelectDialog.h"
#include "ui/settings/DiaryDialog.h"
#include "ui/settings/SettingMainDialog.h"
#include "ui/settings/WebViewDialog.h"
#include "ui/shop/CoinShop.h"
#include "ui/shop/HeartShop.h"

namespace field {

using namespace engine;

namespace {

// Until the back key handling is set up this simply goes on waiting; the key is not queried before
// then.
Task<void> BackKeyDown(const void* owner, CancellationToken token) {
  co_await WaitUntil([owner] { return ui::UIUtil::IsBackKeyInitialized() && ui::UIUtil::BackKeyIsDown(owner); },
                     token);
}

// Ends only by cancellation. It fills the place of a missing button so that the indexes of the
// other waits do not shift.
Task<void> Never(CancellationToken token) { co_await WaitUntil([] { return false; }, token); }

// The badges as the menus below the field set them; a menu that is gone takes nothing.
class MenuBadgeService : public foundation::IMainMenu {
 public:
  explicit MenuBadgeService(MainMenu* menu) : m_menu(menu) {}
  void SetFriendBadge(bool shown) override {
    if (m_menu) m_menu->SetFriendBadge(shown);
  }
  void SetRewardBadge(bool shown) override {
    if (m_menu) m_menu->SetRewardBadge(shown);
  }

 private:
  Handle<MainMenu> m_menu;
};

// Obtains the dialog and, when it is there and not shown yet, calls its open trigger.
template <class T, class Open>
Task<void> Trigger(std::string name, Open open) {
  // The name and the callable are parameters by value, so the coroutine keeps its own copies while
  // it waits for the dialog.
  Task<T*> load = ObtainDialog<T>(name);
  T* dialog = co_await load;
  if (dialog && !dialog->gameObject()->activeSelf()) open(*dialog);
}

}  // namespace

// Built once and shared by every menu, which works because the operations and properties are
// handed the menu they act on and store none.
const foundation::ScriptBinding& MainMenu::GetBinding() const {
  using M = MainMenu;
  static const foundation::ScriptBinding binding = [] {
    foundation::ScriptBinding b("MainMenu");
    b.Op("SetType", &M::SetType, {"menuType"})
        .Op("SetActive", &M::SetActive, {"value"})
        .Op("GetActive", &M::GetActive)
        .Op("ChangeFieldRequest", &M::ChangeFieldRequest, {"fieldName"});
    const std::pair<const char*, MenuBadges> badges[] = {
        {"RewardBadge", MenuBadges::RewardBadge},   {"NewsBadge", MenuBadges::NewsBadge},
        {"StoryBadge", MenuBadges::StroyBadge},     {"DiaryBadge", MenuBadges::DiaryBadge},
        {"FriendBadge", MenuBadges::FriendBadge},   {"ComingSoonBadge", MenuBadges::ComingSoonBadge},
        {"EntranceBadge", MenuBadges::EntranceBadge}};
    // The lambdas copy the badge, because the table is local to this initializer and gone when a
    // script uses the property.
    for (const auto& [name, badge] : badges)
      b.Property<M, bool>(
          name, [badge](M& m) { return m.Badge(badge); }, [badge](M& m, bool v) { m.SetBadge(badge, v); });
    return b;
  }();
  return binding;
}

void MainMenu::Awake() {
  foundation::ScriptRegistry::Get().AddTarget(this, TargetName);
  // The service is remembered so that OnDestroy can tell whether the registered one is still this
  // menu's.
  m_badgeService = Engine::Current().SetService<foundation::IMainMenu>(std::make_shared<MenuBadgeService>(this));
}

void MainMenu::Start() {
  // The template sets the safe area and the badges after the component is made.
  if (auto* area = m_safeArea.Get())
    for (Transform* child : area->children()) m_HideTarget.emplace_back(child->gameObject());
  for (auto& badge : m_badges)
    if (badge) badge->SetActive(false);
  StartTask(GetCancellationTokenOnDestroy()).Forget();
}

// Taps are not answered before the start-up has finished, as the button loop begins only after
// this wait, with the field layout chosen.
Task<void> MainMenu::StartTask(CancellationToken token) {
  Task<void> init = boot::Initializer::WaitForInitialized(token);
  co_await init;
  SetType(static_cast<int>(MenuType::FieldMenu));
  SetActive(false);
  buttonTask().Forget();
}

void MainMenu::OnDestroy() {
  if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
  // Another menu may have registered its own service by now, and that one must stay. The engine
  // itself may also be gone at shutdown.
  if (Engine::HasCurrent() && Engine::Current().GetService<foundation::IMainMenu>() == m_badgeService)
    Engine::Current().RemoveService<foundation::IMainMenu>();
  if (ui::UIUtil::IsBackKeyInitialized()) ui::UIUtil::BackKeyRemoveOwner(this);
}

// The cancel ends the pending wait, and the flag stops the loop at its next test and keeps an
// input already chosen from being acted on.
void MainMenu::OnBeforeDestroy() {
  if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
  m_taskKill = true;
}

// The enum value is the index. A value past the list or an empty entry gives null, so callers have
// to test the result.
Button* MainMenu::ButtonAt(MenuButtons b) const {
  const auto i = static_cast<std::size_t>(b);
  return i < m_buttons.size() ? m_buttons[i].Get() : nullptr;
}

// Reads the badge's own flag, not whether it can be seen: a badge that is set stays true while the
// menu around it is hidden.
bool MainMenu::Badge(MenuBadges badge) const {
  const auto i = static_cast<std::size_t>(badge);
  return i < m_badges.size() && m_badges[i] && m_badges[i]->activeSelf();
}

void MainMenu::SetBadge(MenuBadges badge, bool shown) {
  const auto i = static_cast<std::size_t>(badge);
  if (i < m_badges.size() && m_badges[i]) m_badges[i]->SetActive(shown);
}

// Any value other than FieldMenu gives the room layout. Only these four buttons change; the rest
// stay as they are.
void MainMenu::SetType(int menuType) {
  const bool field = menuType == static_cast<int>(MenuType::FieldMenu);
  auto show = [this](MenuButtons b, bool shown) {
    if (Button* button = ButtonAt(b)) button->gameObject()->SetActive(shown);
  };
  show(MenuButtons::MapButton, field);
  show(MenuButtons::EntranceButton, field);
  show(MenuButtons::FriendButton, !field);
  show(MenuButtons::ExitButton, !field);
}

void MainMenu::SetActive(bool value) {
  // Repeated calls with the same value end here, so this menu is not added as a back key owner
  // twice in a row.
  if (value == m_activeSelf) return;
  m_activeSelf = value;
  for (auto& target : m_HideTarget)
    if (target) target->SetActive(value);
  if (!ui::UIUtil::IsBackKeyInitialized()) return;
  if (value) ui::UIUtil::BackKeyAddOwner(this);
  else ui::UIUtil::BackKeyRemoveOwner(this);
}

std::string MainMenu::FieldName() const {
  auto* grow = GrowManager::TryInstance();
  return grow ? grow->FieldName() : std::string(GrowManager::DefaultField);
}

// Returns without waiting for the change. The task takes its own copy of the name, since the
// caller's string may be gone before the change is done.
void MainMenu::ChangeFieldRequest(const std::string& fieldName) { ChangeFieldTask(fieldName).Forget(); }

Task<void> MainMenu::ChangeFieldTask(std::string fieldName) {
  Handle<MainMenu> self = this;
  try {
    // A changeField function, when set, takes the place of the field manager.
    if (changeField) {
      Task<void> change = changeField(fieldName);
      co_await change;
    } else if (auto* manager = FieldManager::TryInstance()) {
      Task<void> change = manager->ChangeField(fieldName);
      co_await change;
    } else {
      Log::Warn("MainMenu: no field manager to change to {}", fieldName);
      co_return;
    }
  } catch (const OperationCanceledException&) {
    // Leaving here or after an error skips SetType, so the buttons still match the field that was
    // shown before.
    co_return;
  } catch (const std::exception& e) {
    Log::Error("MainMenu: the change to {} failed: {}", fieldName, e.what());
    co_return;
  }
  if (!self) co_return;
  SetType(static_cast<int>(fieldName == GrowManager::RoomField ? MenuType::RoomMenu : MenuType::FieldMenu));
}

Task<void> MainMenu::buttonTask() {
  Handle<MainMenu> self = this;
  m_dispatching = true;
  Log::Warn("MainMenu:start.");
  while (self && !m_taskKill) {
    // Each pass gets a fresh source, because a cancelled one cannot be used again.
    auto source = std::make_unique<CancellationTokenSource>();
    const CancellationToken token = source->Token();
    m_cancelTokenSource = std::move(source);
    std::vector<Task<void>> waits;
    waits.push_back(BackKeyDown(this, token));
    // The back key is wait 0, so m_buttons[k] wins as index k + 1: the first button arrives in Act
    // as case 1.
    for (auto& button : m_buttons) waits.push_back(button ? button->OnClickAsync(token) : Never(token));
    int i = -1;
    {
      Task<FirstWait> first = FirstOf(std::move(waits));
      const FirstWait w = co_await first;
      // A wait that ended through cancellation must not pass for a tap, so the winner counts only
      // while the token is live; otherwise i stays -1 and nothing is run.
      if (w.chosen && !token.IsCancellationRequested()) i = w.index;
      else if (!w.error.empty()) Log::Error("MainMenu: {}", w.error);
    }
    if (!self) co_return;
    if (i >= 1)
      if (auto* sound = ui::DialogSound::Get()) sound->PlaySE_Maru();
    // Ends the waits that lost, so none of them lingers into the next pass.
    if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
    m_cancelTokenSource.reset();
    ++m_passes;
    // A failed action is logged; the menu keeps answering.
    try {
      if (i >= 0 && !m_taskKill) {
        Task<void> act = Act(i);
        co_await act;
      }
    } catch (const OperationCanceledException&) {
    } catch (const std::exception& e) {
      Log::Error("MainMenu: the action {} failed: {}", i, e.what());
    }
    // The action may have lasted long enough for the menu to be destroyed, so the handle is tested
    // before members are used again.
    if (!self) co_return;
    co_await Delay(PassInterval);
  }
  Log::Warn("MainMenu:done.");
  if (self) m_dispatching = false;
}

// The loop waits for this to finish, so no other input is taken while an awaited dialog or message
// is still open.
Task<void> MainMenu::Act(int i) {
  auto* app = foundation::AppData::Instance();
  switch (i) {
    case 0: {
      int answer = -1;
      if (auto* screens = boot::Screens()) {
        Task<int> message = screens->OpenTask("backkey_goto_title", {});
        answer = co_await message;
      }
      // Only the answer 1 leaves for the title; without the boot screens the answer stays -1 and
      // nothing happens.
      if (answer == 1) {
        if (auto* container = boot::SceneTransitionContainer::Instance()) container->SendTrigger("ToTitle");
        // Holds the loop for five seconds, so further presses are not answered while the
        // transition gets going.
        co_await Delay(5.0);
      }
      break;
    }
    case 1: {
      const int level = app ? app->PuzzleLevel() : 1;
      co_await Trigger<ui::PuzzleSelectDialog>(ui::PuzzleSelectDialog::kTemplateName,
                                               [level](ui::PuzzleSelectDialog& d) { d.OnOpenTrigger(level); });
      break;
    }
    case 2:
      co_await Trigger<StoryDialog>(StoryDialog::PrefabName, [](StoryDialog& d) { d.OnOpenTrigger(); });
      break;
    case 3:
      co_await Trigger<ui::DiarySelectDialog>(ui::DiarySelectDialog::kTemplateName,
                                              [](ui::DiarySelectDialog& d) { d.OnOpenTrigger(); });
      break;
    case 4:
      co_await Trigger<ui::FieldMap>(ui::FieldMap::PrefabName, [](ui::FieldMap& d) { d.OnOpenTrigger(); });
      break;
    case 5:
      co_await Trigger<ui::SettingMainDialog>(ui::SettingMainDialog::kTemplateName,
                                              [](ui::SettingMainDialog& d) { d.OnOpenTrigger(); });
      break;
    case 6: {
      // The present box opens even when shown already; a box that cannot be had is skipped.
      Task<ui::PresentBox*> load = ObtainDialog<ui::PresentBox>(ui::PresentBox::kTemplateName);
      ui::PresentBox* box = co_await load;
      if (box) box->OnOpenTrigger();
      break;
    }
    case 7: {
      auto* parameters = foundation::GameParameter::Instance();
      if (!parameters) break;
      auto [address, title] = parameters->GetWebViewInfo("Notification");
      Task<ui::WebViewDialog*> load = ObtainDialog<ui::WebViewDialog>("WebViewDialog");
      ui::WebViewDialog* dialog = co_await load;
      if (!dialog) break;
      Task<void> open = dialog->OpenTask(address, title);
      co_await open;
      break;
    }
    case 8: {
      Task<void> open = ui::HeartShop::OpenTask();
      co_await open;
      break;
    }
    case 9: {
      Task<void> open = ui::CoinShop::TryOpenTask();
      co_await open;
      break;
    }
    case 10:
      break;
    case 11:
    case 12:
      // Index 11 goes to the room and 12 back to the default field. The request is not awaited, so
      // the loop carries on during the change.
      ChangeFieldRequest(i == 11 ? GrowManager::RoomField : GrowManager::DefaultField);
      // m_activeSelf is left as it is, so the menu gets the back key again only through a
      // SetActive(false) followed by a SetActive(true).
      if (ui::UIUtil::IsBackKeyInitialized()) ui::UIUtil::BackKeyRemoveOwner(this);
      break;
    case 13:
      co_await Trigger<ui::FriendListDialog>(ui::FriendListDialog::kTemplateName,
                                             [](ui::FriendListDialog& d) { d.OnOpenTrigger(); });
      break;
    default:
      break;
  }
}

}  // namespace field
