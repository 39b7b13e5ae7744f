#pragma once
// Bonus time after a clear: the moves left become bombs (a comet per move onto a plain piece), the bombs
// detonate one by one, and every plain piece destroyed meanwhile flies into the cargo and counts toward
// bonus coins. The skip ends it at once with an estimate of the pieces the rest would have destroyed.
#include <map>
#include <vector>

#include "engine/Disposable.h"
#include "foundation/core/ScriptBinding.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "engine/Stream.h"
#include "puzzle/flow/FlowContext.h"

namespace puzzle::board {
class BoardElement;
class Piece;
class SkipSlot;
}

namespace puzzle::flow {

class GainCoinManager;
class MoveCountManager;
class WaveManager;

// The scripts reach it as "BonusTimeManager": the story starts bonus time during the clear sequence.
class BonusTimeManager : public foundation::IScriptTarget {
 public:
  static constexpr const char* TargetName = "BonusTimeManager";
  const foundation::ScriptBinding& GetBinding() const override;
  BonusTimeManager(FlowContext& ctx, MoveCountManager& moves, WaveManager& waves, GainCoinManager& coins)
      : m_ctx(ctx), m_moves(moves), m_waves(waves), m_coins(coins) {}
  ~BonusTimeManager();

  void Activate();
  void Deactivate();
  // Back to before the level's bonus time (a retry).
  void Reset();
  void OnBoardStable();
  void OnDestroyedNormalPiece();
  PieceType GetRandomBombType();
  board::Piece* GetDetonatablePiece();
  void DetonateBomb(board::Piece* piece);
  void GenerateBomb();
  // The skip button: the exact skip (or, when the settings ask for it, the rough estimate and the end).
  void SkipButton();
  // The exact skip's end: no further piece is collected, "skip" is sent and bonus time ends.
  void EndBySkip();
  WaveManager& Waves() { return m_waves; }

  bool IsActive = false;
  bool IsFinishedCollect = false;
  bool HasRun = false;
  float BonusProcessDuration = 0;
  int GenerateBombCometCount = 0;
  int CollectedPieces = 0;
  // Where the plain pieces fly: the truck's cargo, while the truck stands.
  engine::Handle<engine::Transform> CargoFruitsTransform;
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
  std::vector<int> m_searchOrder;
};

// The two ends of a skipped bonus time. The rough skip draws a destroy count per bomb from a table; the
// exact skip replays the rest of the bonus time on the slots' skip views (falls, matches, blasts, moves
// turned into bombs), reports every plain piece it destroys as bonus time would, and ends bonus time.
class SkipManager {
 public:
  SkipManager(FlowContext& ctx, MoveCountManager& moves, BonusTimeManager& bonus, GainCoinManager& coins)
      : m_ctx(ctx), m_moves(moves), m_bonus(bonus), m_coins(coins) {}
  ~SkipManager();
  // Estimates the pieces the rest of bonus time would destroy and pays them as bonus coins; returns the
  // estimate.
  int RoughSkip();
  // The exact skip; returns the plain pieces it reported. Bonus time is over afterwards.
  int Skip();

  // --- the replay's steps ---
  void Initialize();
  void UpdatePiecePosition();
  board::Piece* SearchPieceSupply(board::SkipSlot* slot);
  void SearchAndActivateMatch();
  void DetonateBombs();
  void Explode(board::SkipSlot* slot);
  bool ChangeMovesToBombs();
  // The skip views of the current wave, in the wave's slot order.
  const std::vector<board::SkipSlot*>& WaveSkipSlots() const { return m_wave; }

 private:
  void Report(board::SkipSlot* slot);
  // A piece of the kind for the replay only: made by the pools, never placed on the board.
  board::Piece* MakePiece(PieceType type);
  std::vector<board::SkipSlot*> m_wave;
  std::vector<board::Piece*> m_made;
  int m_reported = 0;

  FlowContext& m_ctx;
  MoveCountManager& m_moves;
  BonusTimeManager& m_bonus;
  GainCoinManager& m_coins;
};

}  // namespace puzzle::flow
