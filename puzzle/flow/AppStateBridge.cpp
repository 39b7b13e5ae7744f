/*
 * Moves values field by field between FlowAppState and the AppData singleton, and reports through
 * the return value whether that singleton existed.
 */
#include "puzzle/flow/AppStateBridge.h"

#include "foundation/appstate/AppData.h"

namespace puzzle::flow {

bool LoadFromAppData(FlowAppState& s) {
  auto* app = foundation::AppData::Instance();
  if (!app) return false;
  // The level number and IsHeartInvincible are read here but not written back by SaveToAppData, so
  // changes a level makes to them in its own state stay there.
  s.PuzzleLevel = app->PuzzleLevel();
  s.PuzzleMoveCountConsumed = app->PuzzleMoveCountConsumed();
  s.CurrentLevelPlay = app->CurrentLevelPlay();
  s.CurrentLevelHeartBettingHeart = app->CurrentLevelHeartBettingHeart();
  s.PuzzleDifficulty = app->PuzzleDifficulty();
  s.LastPuzzlePlayUtc = app->LastPuzzlePlay();
  s.IsHeartInvincible = app->IsHeartInvincible();
  s.PuzzleSuccess = app->PuzzleSuccess();
  s.PuzzleSuccessDifficulty = app->PuzzleSuccessDifficulty();
  const auto& info = app->playerInfo();
  s.PuzzleClearTotal = info.PuzzleClearTotal;
  s.PuzzleFailTotal = info.PuzzleFailTotal;
  s.CurrentLevelContinue = info.CurrentLevelContinue;
  s.NormalPieceDestroyTotal = app->NormalPieceDestroyTotal();
  return true;
}

bool SaveToAppData(const FlowAppState& s) {
  auto* app = foundation::AppData::Instance();
  if (!app) return false;
  app->SetPuzzleMoveCountConsumed(s.PuzzleMoveCountConsumed);
  app->SetCurrentLevelPlay(s.CurrentLevelPlay);
  app->SetCurrentLevelHeartBettingHeart(s.CurrentLevelHeartBettingHeart);
  app->SetPuzzleDifficulty(s.PuzzleDifficulty);
  app->SetLastPuzzlePlay(s.LastPuzzlePlayUtc);
  app->SetPuzzleSuccess(s.PuzzleSuccess);
  app->SetPuzzleSuccessDifficulty(s.PuzzleSuccessDifficulty);
  auto& info = app->playerInfo();
  // The comparison has to come before the assignments, after which the values would always be
  // equal. A fail total going from 4 to 5 makes one save request below; three unchanged counters
  // make none. The other members go through their setters whether they changed or not.
  const bool counters = info.PuzzleClearTotal != s.PuzzleClearTotal || info.PuzzleFailTotal != s.PuzzleFailTotal ||
                        info.CurrentLevelContinue != s.CurrentLevelContinue;
  info.PuzzleClearTotal = s.PuzzleClearTotal;
  info.PuzzleFailTotal = s.PuzzleFailTotal;
  info.CurrentLevelContinue = s.CurrentLevelContinue;
  if (counters) info.SaveRequest();
  app->SetNormalPieceDestroyTotal(s.NormalPieceDestroyTotal);
  return true;
}

}  // namespace puzzle::flow
