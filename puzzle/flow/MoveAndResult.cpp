/*
 * Counts moves and settles whether a level is cleared or failed. Spending a move lowers the count
 * and notifies subscribers; the result manager reads that count when the board becomes stable,
 * while a clear arrives from the waves. Both write to the shared app record, and Initialize must
 * run for each level because the subscriptions stay.
 */
#include "puzzle/flow/MoveAndResult.h"

#include "engine/Time.h"
#include "foundation/core/DateTime.h"
#include "puzzle/flow/Waves.h"

namespace puzzle::flow {

using board::ResultType;

void MoveCountManager::Initialize(int moveCount) {
  SetRemainMove(moveCount);
  ClearConsumptionMove = 0;
  m_ctx.app.PuzzleMoveCountConsumed = false;
}

void MoveCountManager::SetRemainMove(int value) {
  m_remainMove = value;
  const int few = m_ctx.settings.fewMoveCount;
  // With a few count of 5, 6 sets the idle state, 5 the loop, and 4 leaves the loop in place.
  if (value > few) DisplayState = "MoveText_idol";
  else if (value == few) DisplayState = "MoveText_loop2";
}

void MoveCountManager::ConsumeMove() {
  SetRemainMove(m_remainMove - 1);
  // Moves spent after a clear still lower the count but are not counted as used. The old value is
  // compared, so only the first counted move reports the start of a play.
  if (!result || *result != ResultType::Clear) {
    if (ClearConsumptionMove++ == 0) OnInitialMove();
  }
  m_onConsumeMove.OnNext({});
}

void MoveCountManager::OnInitialMove() {
  auto& app = m_ctx.app;
  app.PuzzleMoveCountConsumed = true;
  app.LastPuzzlePlayUtc = foundation::UtcClock::Now();
  ++app.CurrentLevelPlay;
  if (!app.IsHeartInvincible) ++app.CurrentLevelHeartBettingHeart;
  m_onInitialMove.OnNext({});
}

void ResultManager::Initialize(const board::LevelData& level) {
  m_level = &level;
  ResultType = ResultType::Undecided;
  IsFailedByStalemate = false;
  m_clearSent = false;
}

void ResultManager::Subscribe(WaveManager& waves, engine::Observable<engine::Unit> boardStable) {
  m_disposer.Add(waves.OnClearLevelObservable().Subscribe([this](const engine::Unit&) { OnClearLevel(); }));
  m_disposer.Add(boardStable.Subscribe([this](const engine::Unit&) {
    // Once a level: the subscriptions stay for a retry's level.
    if (ResultType != ResultType::Clear || m_clearSent) return;
    // Set before sending, so a stable signal raised by the script cannot send the clear twice.
    m_clearSent = true;
    FlowContext::SendScript("onTrigger(\"clear\")");
  }));
  m_disposer.Add(boardStable.Subscribe([this](const engine::Unit&) {
    // A cleared level is no longer undecided, so clearing with the last move does not fail here.
    if (ResultType != ResultType::Undecided || m_moves.RemainMove() > 0) return;
    Fail();
  }));
}

void ResultManager::Fail() {
  // Set first, so the script and the failure's subscribers already see the result.
  ResultType = ResultType::Failed;
  FlowContext::SendScript("onTrigger(\"gameover\")");
  m_onFail.OnNext({});
}

void ResultManager::FailByStalemate() {
  if (ResultType != ResultType::Undecided) return;
  IsFailedByStalemate = true;
  Fail();
}

void ResultManager::OnClearLevel() {
  auto& app = m_ctx.app;
  ResultType = ResultType::Clear;
  // Kept before subscribers hear of the clear, as the count can still fall afterwards.
  RemainMoveAtClear = m_moves.RemainMove();
  app.PuzzleSuccess = true;
  app.PuzzleSuccessDifficulty = m_level ? static_cast<int>(m_level->m_difficulty) : 0;
  // Raised before the event is built, so the total includes this clear: 4 earlier clears and 3
  // failures give 8.
  ++app.PuzzleClearTotal;
  AnalyticsEvent e{"level_complete", app.PuzzleLevel, {}};
  auto add = [&e](const char* k, int v) { e.data.emplace_back(k, std::to_string(v)); };
  add("CurrentLevelPlayTotal", app.CurrentLevelPlay);
  add("TotalMiss", app.PuzzleFailTotal);
  add("TotalPlay", app.PuzzleClearTotal + app.PuzzleFailTotal);
  add("DefaultMove", m_level ? m_level->m_moves : 0);
  add("RemainMove", RemainMoveAtClear);
  add("CurrentLevelContinueTotal", app.CurrentLevelContinue);
  m_ctx.analytics.push_back(std::move(e));
  m_moves.OnClear();
  m_onClear.OnNext({});
}

}  // namespace puzzle::flow
