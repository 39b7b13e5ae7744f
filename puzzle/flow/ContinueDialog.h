#pragma once
// The continue offer after a failed level: buy a continue with coins (extra moves and bonus bombs, the
// offer growing with each coin continue since the last failure), take one for watching an advert, or give
// up. The dialog asks the presenter, acts on the answer and loops until it closes; a short purse leads to
// the coin shop and back to the same dialog, so coins bought there pay for the continue at once.
#include <functional>
#include <string>
#include <vector>

#include "engine/Stream.h"
#include "engine/Task.h"
#include "puzzle/flow/FlowContext.h"
#include "puzzle/flow/LevelDialogPresenter.h"

namespace puzzle::flow {
class BoosterItemManager;
class LevelFlow;
}  // namespace puzzle::flow

namespace puzzle::flow::gameover {

struct PieceTypeAndInt {
  PieceType m_pieceType = PieceType::None;
  int m_number = 0;
};

// One coin continue: its price, the moves it adds and the bombs it places.
struct ContinueMaster {
  int m_coin = 0;
  int m_moveCount = 0;
  std::vector<PieceTypeAndInt> m_bonusPieces;
};

// The offer for the `continueCountByCoin`-th coin continue: that entry, the last one past the table's end;
// none for an empty table (the coin continue is then not offered).
const ContinueMaster* GetContinueItemData(const std::vector<ContinueMaster>& table, int continueCountByCoin);

class GameOverScreen;

class ContinueDialog {
 public:
  ContinueDialog(LevelFlow& flow, BoosterItemManager& boosters, GameOverScreen& screen);

  engine::Task<void> Open();
  // 0 close, 1 continue, 2 advert, 3 give up.
  engine::Task<int> ButtonTask();
  engine::Task<bool> ContinueButtonTask();
  engine::Task<bool> PlayADTask();
  const ContinueMaster* GetContinueItemData() const;
  void ContinueByCoin();
  void ContinueCommon();
  void Giveup();

  engine::Observable<engine::Unit> OnContinueObservable() { return m_onContinue.AsObservable(); }
  engine::Observable<engine::Unit> OnGiveupObservable() { return m_onGiveup.AsObservable(); }
  std::function<void()> OnClosed;
  bool IsAdButtonShown = false;

 private:
  LevelDialogRequest Describe() const;
  LevelFlow& m_flow;
  BoosterItemManager& m_boosters;
  GameOverScreen& m_screen;
  engine::Subject<engine::Unit> m_onContinue;
  engine::Subject<engine::Unit> m_onGiveup;
};

}  // namespace puzzle::flow::gameover
