#pragma once
// How a level ends. The move count manager holds the moves left and tells the level when a move is spent
// and when the first move of a play is made; the result manager decides clear or failure at the board's
// stable moments, reports the clear and sends the script "clear" or "gameover".
#include <string>

#include "engine/Disposable.h"
#include "engine/Stream.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/LevelData.h"
#include "puzzle/flow/FlowContext.h"

namespace puzzle::flow {

class WaveManager;

class MoveCountManager {
 public:
  explicit MoveCountManager(FlowContext& ctx) : m_ctx(ctx) {}

  void Initialize(int moveCount);
  void ConsumeMove();
  void OnInitialMove();
  // Called by the result manager's clear.
  void OnClear() { m_ctx.app.PuzzleMoveCountConsumed = false; }

  int RemainMove() const { return m_remainMove; }
  // Stores and shows the value; the display's state follows the few-moves count.
  void SetRemainMove(int value);
  int ClearConsumptionMove = 0;
  // The animator state the display last played ("MoveText_idol", "MoveText_loop2"); below the few count
  // nothing is played and the last state stays.
  std::string DisplayState;

  engine::Observable<engine::Unit> OnInitialMoveObservable() { return m_onInitialMove.AsObservable(); }
  engine::Observable<engine::Unit> OnConsumeMoveObservable() { return m_onConsumeMove.AsObservable(); }
  board::ResultType* result = nullptr;  // the result manager's, for the clear test

 private:
  FlowContext& m_ctx;
  int m_remainMove = 0;
  engine::Subject<engine::Unit> m_onInitialMove;
  engine::Subject<engine::Unit> m_onConsumeMove;
};

class ResultManager {
 public:
  ResultManager(FlowContext& ctx, MoveCountManager& moves) : m_ctx(ctx), m_moves(moves) {}

  // Subscribes (once per scene) to the level clear and to the board's stable stream, in that order.
  void Subscribe(WaveManager& waves, engine::Observable<engine::Unit> boardStable);
  void Initialize(const board::LevelData& level);
  // A board on which no move can be made any more: the level fails as if its moves had run out.
  void FailByStalemate();

  board::ResultType ResultType = board::ResultType::Undecided;
  int RemainMoveAtClear = 0;
  // The last failure came from a board without a move: more moves cannot help, so no continue is offered.
  bool IsFailedByStalemate = false;
  engine::Observable<engine::Unit> OnClearObservable() { return m_onClear.AsObservable(); }
  engine::Observable<engine::Unit> OnFaliObservable() { return m_onFail.AsObservable(); }

 private:
  void OnClearLevel();
  void Fail();
  FlowContext& m_ctx;
  MoveCountManager& m_moves;
  const board::LevelData* m_level = nullptr;
  bool m_clearSent = false;
  engine::CompositeDisposable m_disposer;
  engine::Subject<engine::Unit> m_onClear;
  engine::Subject<engine::Unit> m_onFail;
};

}  // namespace puzzle::flow
