/*
 * Shows the login bonus calendar of one category and waits for the user to close it. OpenTask
 * drives the sequence: entrance, category texts, one cell per bonus, wait, exit, release of the
 * template. The cells load their pictures asynchronously, and the dialog animates them together
 * once all are ready. Since the dialog or a cell may be destroyed during a wait, the coroutines
 * check a handle to themselves before touching members again, and most end with
 * OperationCanceledException if it is empty.
 */
#include "ui/presents/LoginBonusDialog.h"

#include <fmt/format.h>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/core/Debug.h"
#include "foundation/presentation/AsyncOperationHandleAwaiter.h"
#include "net/masterdata/MstManager.h"
#include "ui/dialogs/ButtonCycle.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/dialogs/UIUtil.h"
#include "ui/presents/RewardDialog.h"

namespace ui {

using namespace engine;

// The state is remembered even when the object has no Animator to play it.
void LoginBonusDialogItem::PlayState(const std::string& state) {
  m_playedState = state;
  if (auto* animator = gameObject()->GetComponent<Animator>()) animator->Play(state);
}

// Fills one cell and finishes when its pictures are loaded. Only the first reward row is shown; a
// reward without rows throws, before any text has been set.
Task<LoginBonusDialogItem*> LoginBonusDialogItem::Setup(std::shared_ptr<net::MstTotalPeriodLoginBonus> bonus) {
  Handle<LoginBonusDialogItem> self = this;
  auto* rewards = net::MstManager::Instance().GetMstPackage<net::MstRewardPackage>();
  auto rows = rewards ? rewards->GetRewards(bonus->RewardID) : std::vector<std::shared_ptr<net::MstReward>>{};
  if (rows.empty()) throw std::runtime_error("LoginBonusDialog: the reward '" + bonus->RewardID + "' has no row");
  m_count = bonus->Count;
  if (m_dateText) m_dateText->SetText(fmt::format("{}日目", bonus->Count));
  if (m_rewardItem) {
    auto reward = m_rewardItem->Setup(rows.front()->MasterID, rows.front()->Count);
    co_await reward;
    if (!self) throw OperationCanceledException();
  }
  // The frame names in the table carry no file extension; the pictures are PNG files.
  const bool hasExtension = bonus->Type.find('.') != std::string::npos;
  // A Type of "gold" loads "LoginBonusFrame/gold.png", while "gold.png" is used as it stands.
  auto handle = Assets::Get().LoadAssetAsync<Sprite>(
      "LoginBonusFrame/" + bonus->Type + (hasExtension ? "" : ".png"), gameObject());
  auto loaded = foundation::GetAwaiter(handle);
  std::shared_ptr<Sprite> frame = co_await loaded;
  if (!self) throw OperationCanceledException();
  // The cell keeps its own shared reference, since the local one is moved into the image on the
  // next line.
  m_frameSprite = frame;
  if (m_frame) m_frame->SetSprite(std::move(frame));
  co_return this;
}

const foundation::ScriptBinding& LoginBonusDialog::GetBinding() const {
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("LoginBonusDialog")
                                                       .Op("Open", &LoginBonusDialog::Open, {"categoryID", "todayCount"});
  return binding;
}

// Converts to local time first, so the day shown can differ from the stored one. Parts are padded
// with zeros, as in 2024/03/05.
std::string LoginBonusDialog::ShortDate(foundation::DateTime value) {
  int y, mo, d, h, mi, s;
  value.ToLocalTime().ToCivil(y, mo, d, h, mi, s);
  return fmt::format("{:04}/{:02}/{:02}", y, mo, d);
}

Task<void> LoginBonusDialog::Open(std::string categoryID, int todayCount) {
  auto open = OpenTask(std::move(categoryID), todayCount);
  co_await open;
}

// Opens with fixed sample arguments; standard exceptions, cancellation included if it derives from
// them, are logged here and not passed on.
Task<void> LoginBonusDialog::DebugOpen() {
  try {
    auto open = Open("event20190606", 3);
    co_await open;
  } catch (const std::exception& e) {
    ::Debug::LogException(e);
  }
}

// Skips objects marked destroyed, so cells cleared by SetupItems are not mixed with the new ones.
std::vector<LoginBonusDialogItem*> LoginBonusDialog::Cells() const {
  std::vector<LoginBonusDialogItem*> cells;
  if (Transform* grid = m_grid.Get())
    for (Transform* child : grid->children())
      if (!child->gameObject()->IsDestroyed())
        if (auto* cell = child->gameObject()->GetComponent<LoginBonusDialogItem>()) cells.push_back(cell);
  return cells;
}

// Without the bonus package the list is empty and the dialog opens with no cells. The entrance is
// started before the texts and cells are filled, and the user's close or submit is awaited only
// after the cells' animations have been started.
Task<void> LoginBonusDialog::OpenTask(std::string categoryID, int todayCount) {
  Handle<LoginBonusDialog> self = this;
  auto* package = net::MstManager::Instance().GetMstPackage<net::MstTotalPeriodLoginBonusPackage>();
  auto bonuses = package ? package->GetPeriodLoginBonuses(categoryID)
                         : std::vector<std::shared_ptr<net::MstTotalPeriodLoginBonus>>{};
  InOut()->onIn();
  auto category = SetupCategory(categoryID);
  co_await category;
  auto items = SetupItems(std::move(bonuses), todayCount);
  co_await items;
  if (!self) throw OperationCanceledException();
  auto wait = CloseOrClick(Shield(), m_closeButton.Get(), m_submitButton.Get());
  co_await wait;
  if (!self) throw OperationCanceledException();
  auto out = InOut()->onOutTask(false);
  co_await out;
  if (self) DialogTemplates::ReleaseTemplate(self.Get());
}

// A category without a record leaves the texts as they are.
Task<void> LoginBonusDialog::SetupCategory(std::string categoryID) {
  auto record = net::MstManager::Instance().GetPrimary<net::MstLoginBonusCategory>(categoryID);
  if (!record) co_return;
  if (m_titleText) m_titleText->SetText(record->Title);
  if (m_periodStartText) m_periodStartText->SetText(ShortDate(record->StartDate));
  if (m_periodEndText) m_periodEndText->SetText(ShortDate(record->EndDate));
}

Task<void> LoginBonusDialog::SetupItems(std::vector<std::shared_ptr<net::MstTotalPeriodLoginBonus>> bonuses,
                                        int todayCount) {
  Handle<LoginBonusDialog> self = this;
  Transform* grid = m_grid.Get();
  if (!grid) co_return;
  for (Transform* child : Transform::ChildList(grid->children())) Destroy(child->gameObject());
  std::vector<Task<LoginBonusDialogItem*>> setups;
  for (const auto& bonus : bonuses) {
    if (!m_itemTemplate) break;
    LoginBonusDialogItem* cell = m_itemTemplate(grid);
    cell->gameObject()->SetActive(true);
    setups.push_back(cell->Setup(bonus));
  }
  auto all = WhenAll(std::move(setups));
  std::vector<LoginBonusDialogItem*> cells = co_await all;
  if (!self) throw OperationCanceledException();
  // The cells animate together, one delay after they are all ready.
  auto delay = Delay(m_animDelay / 1000.0, gameObject()->GetCancellationTokenOnDestroy());
  co_await delay;
  // The cells are collected again because some may have gone during the delay. With todayCount 3,
  // days 1 and 2 play the Sumi state, day 3 plays the In state and later days play nothing.
  for (LoginBonusDialogItem* cell : Cells()) {
    if (cell->Count() < todayCount) cell->PlayState(m_itemAnimationStateSumi);
    else if (cell->Count() == todayCount) cell->PlayState(m_itemAnimationStateIn);
  }
}

}  // namespace ui
