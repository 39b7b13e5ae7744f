/*
 * Prepares the retry dialog's contents, asks the player through the presenter service and acts on
 * the answer. Open runs the whole sequence: Initialize rebuilds Header, Goals and Toggles, a
 * request is made from them and the level, and the answer's toggles are copied back before Retry
 * or ToField runs. Toggles is matched with the answer by position, so its order must not change
 * while the dialog is open.
 */
#include "puzzle/flow/RetryDialog.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "puzzle/flow/BoosterItemManager.h"
#include "puzzle/flow/LevelFlow.h"
#include "puzzle/flow/PlayerStock.h"
#include "puzzle/flow/SoundName.h"
#include "puzzle/flow/Targets.h"

namespace puzzle::flow::gameover {

RetryDialog::RetryDialog(LevelFlow& flow, BoosterItemManager& boosters) : m_flow(flow), m_boosters(boosters) {}

void RetryDialog::Initialize() {
  const board::LevelData* level = m_flow.CurrentLevel();
  Header.clear();
  Goals.clear();
  Toggles.clear();
  if (level) {
    switch (static_cast<int>(level->m_difficulty)) {
      case 0: Header = "easy"; break;
      case 1: Header = "hard"; break;
      // Another difficulty value leaves the header empty, as a missing level does.
      case 2: Header = "veryhard"; break;
      default: break;
    }
    for (const auto& goal : level->m_goalDatas)
      Goals.push_back(std::to_string(static_cast<int>(goal.m_type)) + ":" + std::to_string(goal.m_required));
  }
  for (int i = 0; i < BoosterItemManager::BoosterCount; ++i) {
    RetryBoosterToggle t;
    t.BoosterName = *BoosterItemManager::GetBoosterName(i);
    t.count = PlayerStock::Get(t.BoosterName);
    t.IsValid = t.count > 0;
    if (level) {
      const auto& banned = level->m_bannedBoosterItemTypes;
      // Banned types count from one above the booster index: the booster with index 0 is barred by
      // a banned type of 1.
      if (std::find(banned.begin(), banned.end(), BoosterItemManager::GetBoosterItemIndex(t.BoosterName) + 1) !=
          banned.end())
        t.IsValid = false;
    }
    Toggles.push_back(t);
  }
}

engine::Task<void> RetryDialog::Open() {
  FlowContext::LockControl();
  Initialize();
  FlowContext::PlaySe(SoundName::RetryWindowPop);
  LevelDialogRequest request;
  request.kind = LevelDialogKind::Retry;
  request.lines.push_back("レベル" + std::to_string(m_flow.ctx.app.PuzzleLevel));
  request.lines.push_back("もう一度挑戦しますか？");
  if (const board::LevelData* level = m_flow.CurrentLevel())
    for (const auto& goal : level->m_goalDatas) {
      const MainTarget target(goal.m_type, goal.m_required, goal.m_color, m_flow.ctx.settings);
      request.icons.push_back({target.TargetData ? target.TargetData->m_iconImageAssetReference : "", PieceType::None,
                               goal.m_required});
    }
  request.buttons.push_back({"リトライ", true});
  for (const auto& t : Toggles) request.toggles.push_back({t.BoosterName + " (" + std::to_string(t.count) + ")", t.IsValid});
  LevelDialogAnswer answer;
  if (auto* presenter = engine::Engine::Current().GetService<ILevelDialogPresenter>())
    answer = co_await presenter->Ask(std::move(request), {});
  else
    engine::Log::Warn("retry dialog: no presenter; back to the field");
  // An answer may hold fewer toggles than were offered; the missing ones count as off. A booster
  // that is not valid stays off even when the answer has it on.
  for (std::size_t i = 0; i < Toggles.size(); ++i)
    Toggles[i].isOn = Toggles[i].IsValid && i < answer.toggles.size() && answer.toggles[i];
  // Choice 0, the single retry button, becomes 1 and retries; choice -1 becomes 0 and goes to the
  // field. Other values do neither.
  const int index = answer.choice + 1;
  if (index == 1) Retry();
  else if (index == 0) ToField();
  FlowContext::UnlockControl();
}

void RetryDialog::Retry() {
  // The chosen boosters go into the box before the request is sent, so a subscriber that reacts at
  // once finds them there.
  for (const auto& t : Toggles)
    if (t.isOn) m_boosters.Box().push_back({t.BoosterName, true, BoosterItemManager::GetBoosterItemIndex(t.BoosterName)});
  m_onRetryRequest.OnNext({});
}

void RetryDialog::ToField() {
  // Taken in addition to the lock Open still holds; this method releases neither.
  FlowContext::LockControl();
  m_flow.TryReturnToHomeScene();
}

}  // namespace puzzle::flow::gameover
