/*
 * Drives a tabbed profile dialog and supplies the parts its pages share. OpenTask gives every tab
 * the record, then loops: it gathers the waits for closing, for the inactive tabs' buttons and for
 * the active tab's controls, and acts on the first to finish. A control's number goes from
 * ButtonTask through the loop to UpdateTask of the same tab. The loop may outlive the dialog, so
 * it checks a handle to itself after its awaits before touching members.
 */
#include "ui/friends/ProfileDialog.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/PlayerRecords.h"
#include "foundation/core/JsonNode.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "ui/dialogs/ButtonCycle.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/dialogs/UIUtil.h"

namespace ui {

using namespace engine;
using foundation::DateTime;
using foundation::TimeSpan;

std::shared_ptr<foundation::PlayerData> ReadPlayerData(const std::string& playerDataText) {
  if (playerDataText.empty()) return nullptr;
  // A malformed record ends as a warning and a null, which the pages take as nothing to draw, so
  // no exception reaches the dialog's task.
  try {
    auto record = std::make_shared<foundation::PlayerData>();
    foundation::FromJsonOverwrite(playerDataText, *record);
    return record;
  } catch (const std::exception& e) {
    Log::Warn("Profile: a player record does not read: {}", e.what());
    return nullptr;
  }
}

std::string ProfileDialogUtil::ConvLastLogin(DateTime lastLogin) {
  TimeSpan d = foundation::UtcClock::Now() - lastLogin.ToUniversalTime();
  if (d.ticks < 0) d.ticks = 0;
  // Division drops the remainder: 59 minutes 59 seconds gives 59 分前, 90 minutes gives 1 時間前 and 47
  // hours gives 1 日前.
  if (d < TimeSpan{TimeSpan::TicksPerHour}) return fmt::format("{} 分前", d.ticks / TimeSpan::TicksPerMinute);
  if (d < TimeSpan{TimeSpan::TicksPerDay}) return fmt::format("{} 時間前", d.ticks / TimeSpan::TicksPerHour);
  return fmt::format("{} 日前", d.ticks / TimeSpan::TicksPerDay);
}

std::string ProfileDialogUtil::ShortDate(DateTime value) {
  int y, mo, d, h, mi, s;
  value.ToLocalTime().ToCivil(y, mo, d, h, mi, s);
  return fmt::format("{:04}/{:02}/{:02}", y, mo, d);
}

std::string ProfileDialogUtil::MonthDay(int month, int day) { return fmt::format("{}月{}日", month, day); }

std::shared_ptr<net::MstUserIcon> ProfileDialogUtil::UserIconRecord(const std::string& key) {
  auto* table = net::MstManager::Instance().GetMstPackage<net::MstUserIconPackage>();
  if (!table) return nullptr;
  if (auto record = table->Get(key)) return record;
  return table->At(0);
}

void HeldSprite::Load(const std::string& address, Image* image, GameObject* owner) {
  Handle<Image> target = image;
  // A newer load replaces a pending one; the pending one gives its asset back unseen.
  m_loading = std::make_unique<AddressableResource<Sprite>>(
      address,
      [this, target](std::shared_ptr<Sprite> sprite) {
        // Ownership moves from the pending slot to the held one, which drops the earlier asset.
        // Until then the earlier one stays held, so the image is not left empty while loading.
        m_resource = std::move(m_loading);
        if (target) target->SetSprite(std::move(sprite));
      },
      owner);
}

void HeldSprite::Reset(Image* image) {
  // The image lets go of the sprite before the asset behind it is released. OnDestroy passes null,
  // which skips this and just frees both slots.
  if (image) image->SetSprite(nullptr);
  m_loading.reset();
  m_resource.reset();
}

// The number is written first and does not depend on the master data. Without a table or a
// matching record the badge stays as it was.
void ProfileLevelIcon::Set(int level) {
  if (m_text) m_text->SetText(std::to_string(level));
  auto* table = net::MstManager::Instance().GetMstPackage<net::MstLevelIconPackage>();
  if (!table) return;
  auto record = table->GetIcon(level);
  if (!record) return;
  m_levelSprite.Load("PuzzleLvIcon/" + record->icon + ".png", m_image.Get(), gameObject());
}

void ProfileLevelIcon::Reset() { m_levelSprite.Reset(m_image.Get()); }

bool ProfileDialogTab::NewBadge() const { return m_newBadge && m_newBadge->activeSelf(); }

void ProfileDialogTab::SetNewBadge(bool shown) {
  if (m_newBadge) m_newBadge->SetActive(shown);
}

Animator* ProfileDialogTab::TabAnimator() {
  // Looked up once and kept; while none has been found, each call tries again.
  if (!m_cachedTabAnimator && m_tabButton) m_cachedTabAnimator = m_tabButton->gameObject()->GetComponent<Animator>();
  return m_cachedTabAnimator.Get();
}

void ProfileDialogTab::SetActive(bool value) {
  if (m_tabButton) m_tabButton->SetInteractable(!value);
  if (Animator* animator = TabAnimator()) animator->SetBool("Active", value);
  if (m_tabView) m_tabView->SetActive(value);
}

namespace {
Task<void> ToggleChanged(Toggle* toggle, CancellationToken token) {
  // Drops the new value so that toggles fit into the same list as clicks; the action reads the
  // state from the toggle.
  auto changed = toggle->OnValueChangedAsync(token);
  co_await changed;
}
}  // namespace

Task<int> ProfileDialogTab::ButtonTask(CancellationToken token) {
  // Results count the waits, not the elements: for a button, a missing element and a toggle, the
  // toggle reports 1, not 2. The numbers UpdateTask tests match m_ctrlButtons only while no
  // earlier element is skipped.
  std::vector<Task<void>> waits;
  for (auto& element : m_ctrlButtons) {
    if (!element) continue;
    if (auto* b = element->GetComponent<Button>()) waits.push_back(b->OnClickAsync(token));
    else if (auto* t = element->GetComponent<Toggle>()) waits.push_back(ToggleChanged(t, token));
  }
  // A page without controls must stay pending until the token is cancelled; finishing at once
  // would look like a pressed control and keep the loop spinning.
  if (waits.empty()) {
    auto never = WaitUntil([] { return false; }, token);
    co_await never;
  }
  auto any = UIUtil::WhenAnySucceeded(std::move(waits));
  co_return co_await any;
}

Task<void> ProfileDialogTab::UpdateTask(int) {
  auto frame = NextFrame();
  co_await frame;
}

std::shared_ptr<foundation::PlayerData> ProfileDialogTab::GetPlayerData() const {
  // The player's own record is wrapped in a shared_ptr that owns nothing, so dropping it deletes
  // nothing and holding it does not keep the record alive. Another player's record is parsed anew
  // and owned by the result.
  if (auto* own = std::get_if<foundation::PlayerData*>(&m_value))
    return *own ? std::shared_ptr<foundation::PlayerData>(std::shared_ptr<void>(), *own) : nullptr;
  if (auto* account = std::get_if<api::SupportAccount>(&m_value)) return ReadPlayerData(account->player_data());
  return nullptr;
}

const api::SupportAccount* ProfileDialogTab::GetAccountData() const {
  return std::get_if<api::SupportAccount>(&m_value);
}

void ProfileDialog::tabSwitcher(TabCategory index) {
  m_activeTabIndex = index;
  // Every tab is set, not just the two that change, so one page at most is left active whatever
  // the state before.
  for (std::size_t i = 0; i < m_tabViews.size(); ++i)
    if (auto* tab = m_tabViews[i].Get()) tab->SetActive(static_cast<int>(i) == static_cast<int>(index));
}

ProfileDialogTab* ProfileDialog::operator[](TabCategory index) const {
  // A negative index turns into a huge unsigned one and fails the same bounds test as one too
  // large.
  const auto i = static_cast<std::size_t>(index);
  return i < m_tabViews.size() ? m_tabViews[i].Get() : nullptr;
}

Task<void> ProfileDialog::OpenTask() {
  Handle<ProfileDialog> self = this;
  for (auto& tab : m_tabViews) {
    if (!tab) continue;
    // Set before the value, since SetValue may already draw the page; nameChangeTask later reaches
    // the dialog through it.
    tab->ParentComponent = this;
    tab->SetNewBadge(false);
    tab->SetValue(m_accountData);
  }
  // Forgets a close request left from an earlier opening, which would otherwise end this one after
  // its first page action.
  m_closeRequested = false;
  // Not awaited, so the buttons are already listened to while the opening animation runs.
  InOut()->onInTask().Forget();
  tabSwitcher(TabCategory::BasicView);
  for (;;) {
    // Made anew each turn because the set of waits depends on the active tab. With two tabs and
    // the first active, just the second's button is added, and its click yields Tab with value 1.
    ButtonCycle<ButtonCategory> cycle;
    cycle.Add(Shield()->OnCloseClickAsync(m_closeButton.Get(), cycle.Token()), ButtonCategory::Close);
    const int active = static_cast<int>(m_activeTabIndex);
    for (int i = 0; i < static_cast<int>(m_tabViews.size()); ++i)
      if (i != active && m_tabViews[i] && m_tabViews[i]->TabButton())
        cycle.Add(m_tabViews[i]->TabButton()->OnClickAsync(cycle.Token()), ButtonCategory::Tab, i);
    if (ProfileDialogTab* tab = (*this)[m_activeTabIndex]) cycle.AddValue(tab->ButtonTask(cycle.Token()), ButtonCategory::View);
    auto run = cycle.Run({ButtonCategory::Close, 0});
    m_waitingForButton = true;
    const auto [category, value] = co_await run;
    if (!self) co_return;
    m_waitingForButton = false;
    if (category == ButtonCategory::Close) break;
    if (auto* sound = DialogSound::Get()) sound->PlaySE_Maru();
    if (category == ButtonCategory::Tab) {
      tabSwitcher(static_cast<TabCategory>(value));
    } else if (ProfileDialogTab* tab = (*this)[m_activeTabIndex]) {
      // No cycle runs during a page's action, so a close click is not seen here. An action that
      // waits long must watch for it itself and call RequestClose.
      auto update = tab->UpdateTask(value);
      co_await update;
      if (!self) co_return;
      if (m_closeRequested) break;
    }
  }
  auto out = InOut()->onOutTask(false);
  co_await out;
  // Released only after the closing animation, and only if the dialog still exists by then.
  if (self) DialogTemplates::ReleaseTemplate(self.Get());
}

}  // namespace ui
