#pragma once
// Bonus time after a clear: the moves left become bombs (a comet per move onto a plain piece), the bombs
// detonate one by one, and every plain piece destroyed meanwhile flies into the cargo and counts toward
// bonus coins. The skip ends it at once with an estimate of the pieces the rest would have destroyed.
#include <map>

#include "engine/Disposable.h"
#include "engine/Stream.h"
#include "puzzle/flow/FlowContext.h"

namespace puzzle::board {
class BoardElement;
class Piece;
}

namespace puzzle::flow {

class GainCoinManager;
class MoveCountManager;
class WaveManager;

class BonusTimeManager {
 public:
  BonusTimeManager(FlowContext& ctx, MoveCountManager& moves, WaveManager& waves, GainCoinManager& coins)
      : m_ctx(ctx), m_moves(moves), m_waves(waves), m_coins(coins) {}
  ~BonusTimeManager();

  void Activate();
  void Deactivate();
  void OnBoardStable();
  void OnDestroyedNormalPiece();
  PieceType GetRandomBombType();
  board::Piece* GetDetonatablePiece();
  void DetonateBomb(board::Piece* piece);
  void GenerateBomb();
  // The rough skip, then the end (the skip button).
  void SkipButton();

  bool IsActive = false;
  bool IsFinishedCollect = false;
  bool HasRun = false;
  float BonusProcessDuration = 0;
  int GenerateBombCometCount = 0;
  int CollectedPieces = 0;
  engine::Observable<engine::Unit> OnActivateObservable() { return m_onActivate.AsObservable(); }
  engine::Observable<engine::Unit> OnExitObservable() { return m_onExit.AsObservable(); }
  engine::Observable<engine::Unit> OnDestroyNormalPieceObservable() { return m_onDestroyNormalPiece.AsObservable(); }

 private:
  void FixedStep();
  void FlyToCargo(board::BoardElement* element);
  FlowContext& m_ctx;
  MoveCountManager& m_moves;
  WaveManager& m_waves;
  GainCoinManager& m_coins;
  engine::CompositeDisposable m_disposer;
  engine::Subject<engine::Unit> m_onActivate;
  engine::Subject<engine::Unit> m_onExit;
  engine::Subject<engine::Unit> m_onDestroyNormalPiece;
  int m_flying = 0;
};

class SkipManager {
 public:
  SkipManager(FlowContext& ctx, MoveCountManager& moves, BonusTimeManager& bonus, GainCoinManager& coins)
      : m_ctx(ctx), m_moves(moves), m_bonus(bonus), m_coins(coins) {}
  // Estimates the pieces the rest of bonus time would destroy and pays them as bonus coins; returns the
  // estimate.
  int RoughSkip();

 private:
  FlowContext& m_ctx;
  MoveCountManager& m_moves;
  BonusTimeManager& m_bonus;
  GainCoinManager& m_coins;
};

}  // namespace puzzle::flow
