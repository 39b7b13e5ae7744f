#pragma once
// The failure path of a level. When the moves run out the continue dialog is offered; giving up (there or
// through the give-up confirmation) books the failure: the fail counter, one heart, the report, and then
// the retry dialog while a heart is left, or the field when none is.
#include <memory>
#include <vector>

#include "engine/Disposable.h"
#include "engine/Stream.h"
#include "engine/Task.h"
#include "puzzle/flow/ContinueDialog.h"

namespace puzzle::flow::gameover {

enum class GameoverType : int { MoveCount0 = 0, Giveup = 1 };

// The offers of a scene that sets none: the price grows, the third adds more moves.
std::vector<ContinueMaster> DefaultContinueOffers();

class GameOverScreen {
 public:
  GameOverScreen(LevelFlow& flow, BoosterItemManager& boosters);
  ~GameOverScreen();

  engine::Task<void> Activate(GameoverType type);
  // Starts the failure flow; nobody awaits it.
  void LevelFail();
  void Exit();

  int ContinueCountByCoin = 0;
  // The offers of the scene; replaced at every activation by those of the registered offer source when it
  // has any.
  std::vector<ContinueMaster> ContinueMasterTable;
  void RefreshContinueOffers();
  bool IsDialogOpen() const { return m_dialogOpen; }
  engine::Observable<engine::Unit> OnLevelFailObservable() { return m_onLevelFail.AsObservable(); }
  engine::Observable<engine::Unit> OnContinueObservable() { return m_onContinue.AsObservable(); }

 private:
  engine::Task<void> LevelFailTask();
  LevelFlow& m_flow;
  BoosterItemManager& m_boosters;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  engine::CompositeDisposable m_dialogSubscriptions;
  engine::Subject<engine::Unit> m_onLevelFail;
  engine::Subject<engine::Unit> m_onContinue;
  bool m_dialogOpen = false;
};

}  // namespace puzzle::flow::gameover
